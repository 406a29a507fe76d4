// Routines of the VORTA schema (session company, national settings, error texts) and of the
// accounting control (inconsistencies, released closings).

#include "base/NumberText.h"
#include "server/routines/Registry.h"
#include "server/routines/SqlValue.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace server::routines {

namespace {

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        // A NULL argument clears the company, and getEmpresa then returns NULL until another is
        // set.
        s.company = optNumber(argv[0], s);
        sqlite3_result_null(ctx);
    });
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    Session& s = sessionOf(ctx);
    if (s.company) resultNumber(ctx, *s.company);
    else sqlite3_result_null(ctx);
}

// The suite's Brazilian settings: decimal comma, point between thousands, dd/mm/yyyy.
void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**)
{
    Session& s = sessionOf(ctx);
    // Replaces the settings for the rest of the session. The number and date functions read them
    // on each call, so texts are written and read the new way from the next call on.
    s.nls = NlsSettings{',', '.', "DD/MM/YYYY"};
    sqlite3_result_null(ctx);
}

struct ErrorText
{
    // Compared with case, as a plain piece of text and not as a regular expression.
    const char* pattern; // matched anywhere in the raw message
    const char* text;
};

// Raw messages of the database turned into a text for the user.
const ErrorText errorTexts[] = {
    {"ORA-01722", "Número inválido: um valor informado (um código de filial, uma faixa) não pôde ser lido como "
                  "número. Confira o que foi digitado."},
    {"ORA-03113", "A conexão com o servidor de banco de dados foi perdida. Feche o módulo e entre novamente na suíte."},
    {"ORA-03114", "A conexão com o servidor de banco de dados foi perdida. Feche o módulo e entre novamente na suíte."},
    {"ORA-12541", "O servidor de banco de dados não está respondendo. Tente novamente em instantes."},
    {"Consulta sem conexão", "A conexão com o servidor de banco de dados foi perdida. Feche o módulo e entre "
                             "novamente na suíte."},
    {"ORA-01476", "Divisão por zero."},
    {"ORA-01861", "Data inválida: o texto não corresponde ao formato de data."},
    {"ORA-01843", "Data inválida: mês inexistente."},
    {"ORA-01847", "Data inválida: dia inexistente no mês."},
    {"ORA-01481", "Formato numérico inválido."},
    {"ORA-01821", "Formato de data inválido."},
    {"ORA-00001", "Registro duplicado: já existe um registro com esta chave."},
    {"UNIQUE constraint failed", "Registro duplicado: já existe um registro com esta chave."},
    {"NOT NULL constraint failed", "Campo obrigatório não informado."},
    {"FOREIGN KEY constraint failed", "Registro relacionado não encontrado."},
    {"no such table", "Tabela ou visão inexistente."},
    {"no such column", "Coluna inexistente no comando SQL."},
    {"no such function", "Função inexistente no banco de dados."},
    {"syntax error", "Erro de sintaxe no comando SQL."},
    {"database is locked", "O banco de dados está em uso por outra sessão. Tente novamente em instantes."},
    {"unable to open database", "Não foi possível abrir o banco de dados."},
    {"disk I/O error", "Erro de leitura ou gravação no disco do servidor."},
    {"database disk image is malformed", "O arquivo do banco de dados está danificado."},
};

// The text of an application error comes first, then the first entry of the table found in the
// message; a message that matches neither is returned unchanged.
QString userMessage(const QString& raw)
{
    // An application error raised by a routine carries its own text after the code.
    static const QRegularExpression applicationError("ORA-20\\d{3}:\\s*([^\\n]*)");
    // The capture ends at the line break, so further lines of an error stack are dropped:
    // "ORA-20100: CTB_ONLINE - ..." yields the part from CTB_ONLINE on.
    if (auto m = applicationError.match(raw); m.hasMatch()) return m.captured(1).trimmed();
    // The order of the table matters when a message contains several patterns: the earlier entry
    // decides.
    for (const ErrorText& e : errorTexts)
        if (raw.contains(QLatin1String(e.pattern))) return QString::fromUtf8(e.text);
    return raw;
}

void mensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        auto raw = optText(argv[0], sessionOf(ctx));
        if (!raw) return sqlite3_result_null(ctx);
        resultText(ctx, userMessage(*raw));
    });
}

// Used for both the target and the source of the copy below, which keeps the two column lists in
// the same order.
const char* const inconsistencyColumns = "CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO";

// Copies the pending inconsistencies of all companies into the permanent table. The pending rows
// stay where they are until zeraInconsistencia deletes them, so the copy has to run before that.
void gravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    guarded(ctx, [&] {
        Statement(sessionOf(ctx), QString("INSERT INTO VORTA_FIS_INCONSISTENCIA_CONTABILIZACAO (%1) SELECT %1 "
                                          "FROM VORTA_FIS_INCONSISTENCIA_PENDENTE")
                                      .arg(inconsistencyColumns))
            .run();
        sqlite3_result_null(ctx);
    });
}

// Empties the pending table for all companies, not just the session's. Afterwards
// verificaLiberacao no longer stops on them.
void zeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    guarded(ctx, [&] {
        Statement(sessionOf(ctx), "DELETE FROM VORTA_FIS_INCONSISTENCIA_PENDENTE").run();
        sqlite3_result_null(ctx);
    });
}

// Days from the given one on whose closing was released and not yet reprocessed, as
// "dd/mm/yyyy, dd/mm/yyyy"; NULL when there are none.
void verificaLiberacao(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto company = optNumber(argv[0], s);
        auto from = optText(argv[1], s);
        if (!company || !from) return sqlite3_result_null(ctx);
        // an online accounting of the company that failed and left inconsistencies stops here
        Statement pending(s, "SELECT COUNT(*) FROM VORTA_FIS_INCONSISTENCIA_PENDENTE WHERE CODIGO_EMPRESA = ?1");
        pending.bind(1, *company);
        // Raised before the closings are read, so a failed accounting hides the list of days. The
        // code lies in the ORA-20 range that userMessage strips, which leaves the user the text
        // after it.
        if (pending.step() && pending.number(0) > 0)
            throw RoutineError{QString("ORA-20100: CTB_ONLINE - A contabilização on-line da empresa %1 falhou com %2 "
                                       "inconsistência(s).")
                                   .arg(base::oracleNumberText(*company), base::oracleNumberText(pending.number(0)))};
        // A day with several released closings is listed once, and a REPROCESSADO that is NULL
        // counts as not reprocessed. The start date is bound as text, so it must be in the form in
        // which DATA is stored.
        Statement q(s, "SELECT DISTINCT DATA FROM VORTA_FIS_LIBERACAO_FECHAMENTO "
                       "WHERE CODIGO_EMPRESA = ?1 AND DATA >= ?2 AND IFNULL(REPROCESSADO, 0) = 0 ORDER BY DATA");
        q.bind(1, *company).bind(2, *from);
        QStringList days;
        while (q.step()) {
            auto date = base::parseIsoDate(q.text(0));
            // A value that does not read as an ISO date is listed as stored instead of being left
            // out.
            days << (date ? date->toString("dd/MM/yyyy") : q.text(0));
        }
        resultText(ctx, days.join(", "));
    });
}

// DBMS_SESSION.SET_ROLE('ROLE IDENTIFIED BY password'): enables a role of the suite for the
// session when the password matches the one the server keeps (as a SHA-256 digest).
void setRole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        // The first group is the role, the second the password, with or without double quotes:
        // CONTAB IDENTIFIED BY "abc" gives CONTAB and abc. Without the clause the second group is
        // empty.
        static const QRegularExpression roleClause("^\\s*(\\w+)(?:\\s+IDENTIFIED\\s+BY\\s+\"?(.*?)\"?)?\\s*$",
                                                   QRegularExpression::CaseInsensitiveOption);
        // A NULL argument becomes an empty text, which lacks the role name the pattern demands and
        // so ends in the error below.
        auto m = roleClause.match(optText(argv[0], s).value_or(QString()));
        if (!m.hasMatch()) throw RoutineError{"ORA-01924: role not granted or does not exist"};
        // The query compares the name exactly, so roles must be stored in upper case to be found.
        const QString role = m.captured(1).toUpper();
        Statement q(s, "SELECT SENHA_HASH FROM VORTA_PAPEL WHERE NOME = ?1");
        q.bind(1, role);
        if (!q.step()) throw RoutineError{QString("ORA-01924: role '%1' not granted or does not exist").arg(role)};
        // A role stored with a NULL digest needs no password, and one given for it is ignored.
        if (!q.isNull(0)) {
            QByteArray digest = QCryptographicHash::hash(m.captured(2).toUtf8(), QCryptographicHash::Sha256).toHex();
            // toHex writes lower-case digits and the comparison minds case, so the stored digest
            // must be lower-case hexadecimal too.
            if (QString::fromLatin1(digest) != q.text(0))
                throw RoutineError{QString("ORA-01979: missing or invalid password for role '%1'").arg(role)};
        }
        // Reached only after the checks have passed; a failed call leaves the session's roles as
        // they were.
        s.roles.insert(role);
        sqlite3_result_null(ctx);
    });
}

} // namespace

const std::vector<Routine>& sessionRoutines()
{
    // The names are schema, package and routine joined by underscores, the flattened form in which
    // SQL calls them. Just mensagemErro is marked deterministic, as its result comes from its
    // argument and a constant table. The others read or change the session or the database, so
    // SQLite must not reuse an earlier result in place of a call.
    static const std::vector<Routine> table = {
        {"VORTA_PKG_VORTA_SET_EMPRESA", 1, setEmpresa, false},
        {"VORTA_PKG_VORTA_GET_EMPRESA", 0, getEmpresa, false},
        {"VORTA_SET_NLS_PARAMETERS", 0, setNlsParameters, false},
        {"DBMS_SESSION_SET_ROLE", 1, setRole, false},
        {"VORTA_PKG_ERRO_MENSAGEM_ERRO", 1, mensagemErro, true},
        {"VORTA_FIS_PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA", 0, gravaInconsistencia, false},
        {"VORTA_FIS_PKG_INCONSISTENCIA_CONTABIL_ZERA_INCONSISTENCIA", 0, zeraInconsistencia, false},
        {"VORTA_FIS_PKG_CONTABILIZACAO_VERIFICA_LIBERACAO", 2, verificaLiberacao, false},
    };
    return table;
}

} // namespace server::routines
