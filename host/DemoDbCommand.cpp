/*
 * Fills a file or a PostgreSQL server with generated demo data and reports what was written. The
 * options are checked first, then handed to writeDemoDatabase with two callbacks: one closes the
 * year 2025 in the new books, the other keeps a counter running on standard error. Both capture
 * local variables by reference, so they are valid only while this function runs. The closing
 * messages are gathered in a list and printed after the summary, so they do not break into the
 * counter's line.
 */
#include "host/DemoDbCommand.h"

#include "db/Database.h"
#include "filing/YearEndClosing.h"
#include "host/Arguments.h"
#include "server/demo/DemoData.h"
#include "server/pg/PgSession.h"

#include <QElapsedTimer>

namespace host {

int runDemoDbCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Arguments a(args, {"items", "seed", "year"}, {"help", "ctb-failure"});
    if (a.has("help")) {
        out << "uso: livros demo-db ARQUIVO|URI [--items N] [--seed S] [--year A]\n"
               "  escreve um banco de dados de demonstração da suíte (substitui o arquivo); com o endereço\n"
               "  de um servidor PostgreSQL (postgresql://...), substitui os esquemas da suíte nele\n"
               "  --items  itens de lançamento a gerar (padrão 60000)\n"
               "  --seed   semente dos dados (padrão 2025): a mesma semente gera os mesmos dados\n"
               "  --year   todos os lançamentos nos dias úteis deste ano (padrão: de 2/1/2025 a 15/12/2026)\n"
               "  --ctb-failure  deixa a contabilização on-line da empresa 1 com inconsistências: a próxima\n"
               "                 execução de um livro mostra a lista de inconsistências (CTB_ONLINE)\n";
        return 0;
    }
    // Exactly one target is required and a blank one is refused; there is no default, because
    // whatever stands at the target is replaced.
    if (a.positional().size() != 1 || a.positional()[0].trimmed().isEmpty())
        throw UsageError("informe o arquivo do banco de dados ou o endereço do servidor");
    server::demo::DemoOptions options;
    options.items = a.integer("items", 60000);
    if (options.items < 2) throw UsageError("--items deve ser ao menos 2");
    // Starts as true so that a missing --seed passes and leaves the seed of DemoOptions in place.
    // Text such as "abc" makes toULongLong set it to false.
    bool ok = true;
    if (a.has("seed")) options.seed = a.value("seed").toULongLong(&ok);
    if (!ok) throw UsageError("--seed espera um número inteiro");
    options.year = int(a.integer("year", 0));
    // Zero means that no year was given, so it skips the range check and the default period
    // applies.
    if (options.year && (options.year < 1900 || options.year > 9999)) throw UsageError("--year espera um ano");
    // Read from the environment, so the password does not appear among the command's arguments; it
    // is empty when the variable is not set.
    options.rolePassword = qEnvironmentVariable("LIVROS_ROLE_PASSWORD");
    options.onlineAccountingFailure = a.has("ctb-failure");
    // the year 2025 closed as a user closes it, for each company whose fiscal year ends in it
    QStringList closings;
    // closed when the accountant would have, so that the same options write the same data
    const QDateTime closedAt(QDate(2026, 1, 20), QTime(9, 30));
    // Receives the raw SQLite handle of the new database and wraps it, so that the closing runs
    // through the same filing code as the encerramento command.
    options.finishing = [&](sqlite3* db) {
        db::Database database;
        database.adopt(db);
        for (int company : server::demo::companiesWithBooks) {
            const filing::ClosingSummary closed = filing::closeFiscalYear(database, company, 2025, closedAt);
            // A company with nothing to close in 2025 returns entry 0 and gets no line in the
            // report.
            if (closed.entry != 0)
                closings << QString::fromUtf8("exercício de 2025 da empresa %1 encerrado em %2 (lançamento %3)")
                                .arg(company)
                                .arg(closed.day.toString("dd/MM/yyyy"))
                                .arg(qlonglong(closed.entry));
        }
    };
    // Started just before the writing, so the reported time covers the whole of writeDemoDatabase,
    // callbacks included.
    QElapsedTimer clock;
    clock.start();
    options.progress = [&](long long written, long long total) {
        // the last entry may pass the count asked for by a few items: the line stops at it, and
        // the summary says how many were written
        const long long shown = std::min(written, total);
        // The carriage return makes each call overwrite the previous line, and the flush shows it
        // although no newline follows. The percentage is whole-number division: 15000 of 60000
        // gives 25. A total of 0 is divided as 1, which avoids a division by zero.
        err << QString("\rGerando lançamentos: %1 de %2 itens (%3%)")
                   .arg(shown)
                   .arg(total)
                   .arg(shown * 100 / std::max(1LL, total))
            << Qt::flush;
    };
    server::demo::DemoSummary summary = server::demo::writeDemoDatabase(a.positional()[0], options);
    // Ends the counter's line, which has no newline of its own.
    err << "\n";
    // A server address is printed through displayUri, a file path as it was typed. Milliseconds
    // become seconds with one decimal, so 12345 prints as 12.3.
    out << QString("%1: %2 lançamentos, %3 itens em %4 s\n")
               .arg(server::pg::isServerUri(a.positional()[0]) ? server::pg::displayUri(a.positional()[0])
                                                               : a.positional()[0])
               .arg(summary.entries)
               .arg(summary.items)
               .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    for (const QString& closing : closings) out << closing << "\n";
    return 0;
}

} // namespace host
