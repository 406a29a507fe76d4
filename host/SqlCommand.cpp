/*
 * Runs one SQL text given on the command line, or shows how it would be run. Three paths part
 * after the arguments are read: --translate prints the translated statements without opening a
 * database, --plan asks SQLite for the query plan of each translated statement, and otherwise the
 * text runs through db::Query with its parameters bound. Rows go to the standard output as
 * tab-separated lines, with cellText keeping a value from breaking the line structure.
 */
#include "host/SqlCommand.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "host/Arguments.h"
#include "host/SuiteSession.h"
#include "server/SqlExec.h"
#include "server/sql/Translator.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace host {

namespace {

const char* const usage =
    "uso: livros sql --db ARQUIVO [--param NOME=VALOR]... [--company N] [--user NOME] [--] \"SQL\"\n"
    "     livros sql --translate [--postgres] \"SQL\"   mostra o texto que o servidor embutido (ou o\n"
    "                                  PostgreSQL) executa\n"
    "     livros sql --db ARQUIVO --plan \"SQL\"   mostra o plano de execução\n"
    "  VALOR: número (1234.5), data (31/12/2025 ou 31/12/2025 10:30:00), NULL, 'texto' ou texto";

// A parameter value as typed: a number, a date, NULL, a quoted text, or else a text.
db::Value parseValue(const QString& text)
{
    // The decimal mark is a point: 1234.5 is a number, while 1234,5 falls through to text. Digits
    // with leading zeros are numbers too, so 007 becomes 7 unless it is quoted.
    static const QRegularExpression number("^-?[0-9]+(\\.[0-9]+)?$");
    if (number.match(text).hasMatch()) return db::Value(text.toDouble());
    if (text.compare("NULL", Qt::CaseInsensitive) == 0) return db::Value();
    // A format must match the whole text, so a date with a time fails the first and is tried with
    // the others. An impossible date such as 30/02/2025 matches none and ends as text.
    for (const char* format : {"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm"}) {
        QDateTime d = QDateTime::fromString(text, QLatin1String(format));
        if (d.isValid()) return db::Value(d);
    }
    // Quotes force a text: '007' keeps its zeros and 'NULL' is the word. The length test keeps a
    // lone quote, which both starts and ends with one, from counting as a quoted text.
    if (text.size() >= 2 && text.startsWith('\'') && text.endsWith('\''))
        return db::Value(text.mid(1, text.size() - 2));
    return db::Value(text);
}

QString cellText(const db::Value& v)
{
    QString t = v.toString();
    // The backslash is doubled first; done later, it would also double the backslashes these
    // replacements add. A real tab becomes \t, while a typed backslash and t become \\t, so the
    // two stay apart.
    t.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
    return t;
}

} // namespace

int runSqlCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Arguments a(args, {"db", "param", "company", "user"}, {"help", "translate", "postgres", "plan"});
    if (a.has("help")) {
        out << usage << "\n";
        return 0;
    }
    if (a.has("translate")) {
        if (a.positional().size() != 1) throw UsageError("informe exatamente um texto SQL");
        const auto dialect = a.has("postgres") ? server::sql::Dialect::Postgres : server::sql::Dialect::Sqlite;
        // each statement, and the sums its reader adds up in place of the NULLs it delivers
        for (const QString& statement :
             server::sql::translate(a.positional()[0], server::Catalog::suite(), dialect).shown())
            out << statement << "\n";
        return 0;
    }
    if (!a.has("db")) throw UsageError("falta --db ARQUIVO");
    if (a.positional().size() != 1) throw UsageError("informe exatamente um texto SQL");

    SuiteSession session(a.value("db"), false, a.integer("company", 0), a.value("user"));
    db::Database database;
    database.adoptHostHandle(session.handle());
    db::Query q(database);
    if (a.has("plan")) {
        // file() is null for a server session, and the plan is asked of SQLite directly.
        if (!session.file()) throw UsageError("--plan mostra o plano do servidor embutido: informe um arquivo");
        // the plan of the statement the embedded server runs
        for (const server::sql::SqliteText& translated : server::sql::translate(a.positional()[0]).forSqlite) {
            server::sql::RunningSums sums; // the plan is the same with the sums left to the reader
            const QString statement = translated.textForReader(sums);
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(session.file(), ("EXPLAIN QUERY PLAN " + statement).toUtf8().constData(), -1, &stmt,
                                   nullptr)
                != SQLITE_OK)
                throw db::DatabaseError(server::lastError(session.file()));
            // The first two columns are the step's id and its parent's id, from which the tree can
            // be rebuilt; the fourth is the description. The third is left out.
            while (sqlite3_step(stmt) == SQLITE_ROW)
                out << sqlite3_column_int(stmt, 0) << '\t' << sqlite3_column_int(stmt, 1) << '\t'
                    << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) << '\n';
            sqlite3_finalize(stmt);
        }
        return 0;
    }
    q.setSql(a.positional()[0]);
    // every parameter of the text given, and only those: a misspelt name would run with NULL
    const QStringList used = q.paramNames();
    QStringList given;
    for (const QString& p : a.values("param")) {
        // The first equals sign separates name and value, so X=a=b gives X the value a=b. The test
        // below refuses both a missing sign (-1) and an empty name (0).
        int eq = p.indexOf('=');
        if (eq <= 0) throw UsageError("--param espera NOME=VALOR, não '" + p + "'");
        // Names are compared in upper case, so --param empresa=1 serves :EMPRESA.
        if (!used.contains(p.left(eq).toUpper())) throw UsageError("o texto SQL não tem o parâmetro :" + p.left(eq));
        q.param(p.left(eq)).value = parseValue(p.mid(eq + 1));
        given << p.left(eq).toUpper();
    }
    for (const QString& name : used)
        if (!given.contains(name)) throw UsageError("falta --param " + name + "=VALOR para o parâmetro :" + name);
    if (!q.returnsRows()) {
        int changed = q.execute();
        // The count goes to the error stream, leaving the standard output for rows alone.
        err << changed << " linha(s) alterada(s).\n";
        return 0;
    }
    q.open();
    // The header is written even when the query returns no rows.
    QStringList header;
    for (int i = 0; i < q.fieldCount(); ++i) header << q.fieldName(i);
    out << header.join('\t') << '\n';
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i) cells << cellText(q.field(i).value());
        out << cells.join('\t') << '\n';
    }
    return 0;
}

} // namespace host
