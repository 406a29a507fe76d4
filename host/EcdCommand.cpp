/*
 * Produces a company's digital journal file from the command line. The arguments become an
 * EcdRequest before a session opens; filing::ecd::writeEcd then reads the database, checks the
 * data and writes to the OutputFile it is given. Results go to standard output and warnings to
 * standard error. Data that breaks the layout's rules is listed violation by violation, other
 * runtime errors are printed as one message, and both end with exit code 1.
 */
#include "host/EcdCommand.h"

#include "db/Database.h"
#include "filing/ecd/EcdBook.h"
#include "frame/Failure.h"
#include "host/Arguments.h"
#include "host/BookCommand.h"
#include "host/SuiteSession.h"
#include "report/OutputFile.h"

namespace host {

namespace {

const char* const usage =
    "uso: livros ecd --db BANCO --company N --from DD/MM/AAAA --to DD/MM/AAAA --out ARQUIVO\n"
    "                [--book-number N] [--record] [--substitute HASH] [--user NOME]\n"
    "  grava o Diário Geral digital (ECD, livro G, leiaute 9) da empresa: todos os lançamentos da pessoa\n"
    "  jurídica, matriz e filiais, em meses inteiros de um ano civil. Antes de gravar, confere os dados\n"
    "  com as regras do leiaute; se algo falha, lista os problemas e não grava nada.\n"
    "  --book-number  o número do livro (senão, o que segue a série do Diário Geral do exercício)\n"
    "  --record       registra o livro e o período como entregues, junto com a gravação do arquivo\n"
    "  --substitute   gera a escrituração substituta do arquivo entregue com este hash";

} // namespace

int runEcdCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Arguments a(args, {"db", "company", "from", "to", "out", "book-number", "substitute", "user"}, {"help", "record"});
    if (a.has("help")) {
        out << usage << "\n";
        return 0;
    }
    if (!a.positional().isEmpty()) throw UsageError("argumento inesperado: " + a.positional().first());
    // The two dates are not in this list because dateOption reads them below.
    for (const char* required : {"db", "company", "out"})
        if (!a.has(required)) throw UsageError(QString("falta --%1").arg(required));
    filing::ecd::EcdRequest request;
    // At most 999999999, so the cast to int for the session below cannot overflow.
    request.company = companyOption(a);
    request.from = dateOption(a, "from");
    request.to = dateOption(a, "to");
    // The request's number is set only when the option is present; otherwise the book takes the
    // next number of its series. An explicit 0 or a negative number is refused, so it cannot pass
    // for "not given".
    if (a.has("book-number")) {
        const int n = a.integer("book-number", 0);
        if (n <= 0) throw UsageError("--book-number: informe um número maior que zero");
        request.bookNumber = n;
    }
    request.substituteHash = a.value("substitute");
    // The registration is part of the request, not a later step here, so that writeEcd can do it
    // together with writing the file.
    request.record = a.has("record");

    SuiteSession session(a.value("db"), false, int(request.company), a.value("user"));
    db::Database database;
    database.adoptHostHandle(session.handle());
    try {
        // Tested before the OutputFile is made, so a mistyped --out cannot put the journal in
        // place of the database it is read from.
        if (database.isOwnFile(a.value("out")))
            throw frame::Failure(QString::fromUtf8("%1 é o arquivo do banco de dados.").arg(a.value("out")));
        report::OutputFile file(a.value("out"));
        // A refusal leaves by exception, so the lines below run only for a book that was written.
        const filing::ecd::EcdSummary summary = filing::ecd::writeEcd(database, request, file);
        // Warnings do not change the exit code, which stays 0.
        for (const QString& warning : summary.warnings) err << QString::fromUtf8("aviso: ") << warning << "\n";
        // The hash and the registration note go in through one arg() call, which fills %6 and %7
        // in a single pass; without --record the last one is empty.
        out << QString::fromUtf8("%1: Diário Geral digital nº %2, %3 lançamentos, %4 itens, %5 linhas; hash %6%7\n")
                   .arg(a.value("out"))
                   .arg(qlonglong(summary.number))
                   .arg(summary.entries)
                   .arg(summary.items)
                   .arg(summary.lines)
                   .arg(summary.hash, request.record ? QString::fromUtf8("; registrado como entregue") : QString());
        return 0;
    } catch (const filing::ecd::EcdRefused& e) {
        // This refusal has its own handler because it carries the list of violations, which a
        // plain what() would not lay out one by one.
        err << QString::fromUtf8("livros ecd: o arquivo não foi gravado; corrija nos dados da suíte:\n")
            << filing::ecd::violationLines(e.violations()) << "\n";
        return 1;
    } catch (const std::runtime_error& e) { // a refusal of the request, or the file not written
        // The exception's text is read as UTF-8 to keep its Portuguese accents.
        err << "livros ecd: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}

} // namespace host
