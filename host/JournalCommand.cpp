/*
 * Prints or exports the general journal without its window. requestFrom turns the options into the
 * same JournalRequest the book runs on, and runBook opens the session, sends the output and gives
 * the exit code. Mistakes in the arguments throw UsageError before the database is opened.
 */
#include "host/JournalCommand.h"

#include "host/BookCommand.h"
#include "journal/JournalBook.h"

namespace host {

namespace {

const char* const usage =
    "uso: livros journal --db ARQUIVO --company N --from DD/MM/AAAA --to DD/MM/AAAA --branches 0,1,...\n"
    "                    [opções] (--csv | --pdf | --dump) ARQUIVO\n"
    "  Gera o Diário Geral sem a janela, com as mesmas opções e a mesma execução.\n"
    "  --db ARQUIVO          banco de dados da suíte\n"
    "  --company N           empresa (uma das empresas permitidas ao usuário)\n"
    "  --user NOME           usuário da sessão (padrão: o do banco)\n"
    "  --from, --to          período, dd/mm/aaaa, os dois dias incluídos\n"
    "  --branches LISTA      códigos de filial separados por vírgula, 0 para a matriz (\"Filial\")\n"
    "  --numbering           \"Utilizar numeração automática\" do livro oficial\n"
    "  --write-numbering     \"Gravar numeração\": grava a última página impressa e o livro\n"
    "  --no-cost-object      sem a coluna do objeto de custo (\"Imprime Objeto de Custo\")\n"
    "  --no-analytic         sem a coluna do código analítico (\"Imprime Código Analítico\")\n"
    "  --csv ARQUIVO         exporta as linhas em texto delimitado (\"Exportar\")\n"
    "  --pdf ARQUIVO         imprime o livro em PDF (\"Imprime\", sem diálogo)\n"
    "  --dump ARQUIVO        imprime o livro como lista de textos por página, com posições em mm\n"
    "  Saída 0: gerado; 1: a execução recusou as opções ou falhou; 2: argumentos inválidos.";

// Builds the request from the arguments alone; the company's display text is missing until the
// book is open and is filled in by runJournalCommand.
journal::JournalRequest requestFrom(const Arguments& a)
{
    journal::JournalRequest r;
    r.company = companyOption(a);
    r.from = dateOption(a, "from");
    r.to = dateOption(a, "to");
    // The period is kept twice, as dates and as the user typed it.
    r.fromText = a.value("from");
    r.toText = a.value("to");
    // There is no default: leaving the option out stops the command instead of silently choosing
    // branches.
    if (!a.has("branches")) throw UsageError("falta --branches 0,1,...");
    r.branchText = lines(a.value("branches"));
    r.numbering = a.has("numbering");
    r.writeNumbering = a.has("write-numbering");
    // Filled by position, in the order opening and closing terms, closing the volume, digital
    // book. All three are booleans, so a swapped pair would compile without complaint.
    r.terms = {a.has("terms"), a.has("close-book"), a.has("digital-book")};
    // The columns are printed unless switched off, so the negative options are inverted here.
    r.costObjectColumn = !a.has("no-cost-object");
    r.analyticColumn = !a.has("no-analytic");
    return r;
}

} // namespace

int runJournalCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // The second list holds the switches, which take no value. "force" is accepted here although
    // requestFrom does not use it, because signingOption reads it later.
    Arguments a(args, bookValueOptions(),
                {"help", "numbering", "write-numbering", "no-cost-object", "no-analytic", "force", "terms",
                 "close-book", "digital-book"});
    if (a.has("help")) {
        out << usage << "\n" << filingOptionsUsage;
        return 0;
    }
    // Comes before requestFrom, so a missing --db or output is reported ahead of a bad company or
    // date.
    checkBookArguments(a);
    // The request is built before runBook's body starts, so its errors appear before a session
    // opens. The callback runs after the company has been selected, when the company query can
    // supply its text.
    return runBook<journal::JournalBook, journal::JournalRequest>(
        a, requestFrom(a), out, err, [](journal::JournalBook& book, journal::JournalRequest& request) {
            request.companyText = book.data.Q_Empresa.field("EMPRESA").asString(); // as the window's list shows it
        });
}

} // namespace host
