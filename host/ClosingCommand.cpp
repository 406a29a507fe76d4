/*
 * Closes a fiscal year, or undoes its closing, and words the resulting summary for the terminal.
 * Arguments are checked before the session opens, and the database then works on the session's
 * handle; the session is declared first, so it is destroyed after the database. The accounting
 * itself is done by filing::closeFiscalYear and filing::undoClosing. The exit code is 0 for work
 * done or nothing to close and 1 for a frame::Failure, while UsageError is left to the caller.
 */
#include "host/ClosingCommand.h"

#include "base/NumberText.h"
#include "db/Database.h"
#include "filing/YearEndClosing.h"
#include "frame/Failure.h"
#include "host/Arguments.h"
#include "host/SuiteSession.h"

namespace host {

namespace {

const char* const usage = "uso: livros encerramento --db BANCO --company N --year AAAA [--undo] [--user NOME]\n"
                          "  grava o lançamento de encerramento do exercício que termina em AAAA: zera as contas de\n"
                          "  resultado (natureza 04) contra a conta de lucros ou prejuízos acumulados da empresa,\n"
                          "  na data final do exercício; --undo o desfaz. BANCO: um arquivo ou postgresql://...";

QString money(double value)
{
    // The mask takes the comma as decimal mark and the point as group mark, so 1234.5 becomes
    // "1.234,50" and 0.5 becomes "0,50". Trimming removes the padding the mask leaves on the left,
    // and a value the mask cannot format falls back to Qt's plain number.
    return base::formatOracleNumber(value, "999G999G999G990D00", ',', '.').value_or(QString::number(value)).trimmed();
}

} // namespace

int runClosingCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Arguments a(args, {"db", "company", "year", "user"}, {"help", "undo"});
    if (a.has("help")) {
        out << usage << "\n";
        return 0;
    }
    if (!a.has("db")) throw UsageError("falta --db BANCO");
    if (!a.has("company")) throw UsageError("falta --company N");
    if (!a.has("year")) throw UsageError("falta --year AAAA");
    // The default of 0 is not reached for the company or the year, since both options were
    // required just above.
    const int company = a.integer("company", 0);
    const int year = a.integer("year", 0);
    // A short year such as 25 is refused instead of being taken for 2025.
    if (year < 1900 || year > 9999) throw UsageError("--year: informe o ano com quatro algarismos");
    if (!a.positional().isEmpty()) throw UsageError("argumento inesperado: " + a.positional().first());

    SuiteSession session(a.value("db"), false, company, a.value("user"));
    db::Database database;
    database.adoptHostHandle(session.handle());
    try {
        // Undoing returns from inside this branch, so one run never both removes and writes a
        // closing.
        if (a.has("undo")) {
            const filing::ClosingSummary undone = filing::undoClosing(database, company, year);
            out << QString::fromUtf8("Encerramento de %1 desfeito: lançamento %2 de %3 removido.\n")
                       .arg(year)
                       .arg(qlonglong(undone.entry))
                       .arg(undone.day.toString("dd/MM/yyyy"));
            return 0;
        }
        const filing::ClosingSummary closed = filing::closeFiscalYear(database, company, year);
        // Entry 0 means that no closing entry was written because the result accounts had no
        // balance. That is a normal outcome, hence exit code 0.
        if (closed.entry == 0) {
            out << QString::fromUtf8("Exercício de %1 sem saldo em contas de resultado em %2: nada a encerrar.\n")
                       .arg(year)
                       .arg(closed.day.toString("dd/MM/yyyy"));
            return 0;
        }
        // The summary's sign is turned so that a profit is positive: a closed.result of -1500
        // prints as "lucro" of 1.500,00, and 1500 prints as "prejuízo" of 1.500,00. Zero counts as
        // "lucro".
        const double result = -closed.result;
        // Each arg() fills the lowest marker still open, so the calls must stay in the order %1 to
        // %8.
        out << QString::fromUtf8("Exercício de %1 encerrado: lançamento %2 de %3, %4 itens; %5 saldos de resultado "
                                 "zerados; %6 de %7 levado à conta %8.\n")
                   .arg(year)
                   .arg(qlonglong(closed.entry))
                   .arg(closed.day.toString("dd/MM/yyyy"))
                   .arg(closed.items)
                   .arg(closed.resultLines)
                   .arg(result < 0 ? QString::fromUtf8("prejuízo") : QString("lucro"))
                   .arg(money(result < 0 ? -result : result))
                   .arg(qlonglong(closed.retainedEarnings));
        return 0;
    } catch (const frame::Failure& e) {
        // Other exception types are not caught here and reach the caller.
        err << "livros encerramento: " << e.message() << "\n";
        return 1;
    }
}

} // namespace host
