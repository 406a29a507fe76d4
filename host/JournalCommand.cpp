#include "host/JournalCommand.h"

#include "frame/DataModule.h"
#include "frame/Failure.h"
#include "host/Arguments.h"
#include "host/BatchOutput.h"
#include "host/SuiteSession.h"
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

journal::JournalRequest requestFrom(const Arguments& a)
{
    journal::JournalRequest r;
    if (!a.has("company")) throw UsageError("falta --company N");
    r.company = number(a.value("company"), "company");
    r.from = dateOption(a, "from");
    r.to = dateOption(a, "to");
    r.fromText = a.value("from");
    r.toText = a.value("to");
    if (!a.has("branches")) throw UsageError("falta --branches 0,1,...");
    r.branchText = lines(a.value("branches"));
    r.numbering = a.has("numbering");
    r.writeNumbering = a.has("write-numbering");
    r.costObjectColumn = !a.has("no-cost-object");
    r.analyticColumn = !a.has("no-analytic");
    return r;
}

} // namespace

int runJournalCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Arguments a(args, {"db", "company", "user", "from", "to", "branches", "csv", "pdf", "dump"},
                {"help", "numbering", "write-numbering", "no-cost-object", "no-analytic"});
    if (a.has("help")) {
        out << usage << "\n";
        return 0;
    }
    if (!a.positional().isEmpty()) throw UsageError("argumento inesperado: " + a.positional().first());
    if (!a.has("db")) throw UsageError("falta --db ARQUIVO");
    journal::JournalRequest request = requestFrom(a);
    const int outputs = int(a.has("csv")) + int(a.has("pdf")) + int(a.has("dump"));
    if (outputs != 1) throw UsageError("informe uma saída: --csv, --pdf ou --dump ARQUIVO");

    SuiteSession session(a.value("db"), false, int(request.company), a.value("user"));
    frame::TDataModule_Library module;
    module.adopt(session.handle());
    journal::JournalBook book(module.Database1);
    if (!book.selectCompany(request.company)) {
        err << QString::fromUtf8("Empresa %1 não encontrada entre as empresas permitidas.\n").arg(a.value("company"));
        return 1;
    }
    request.companyText = book.data.Q_Empresa.field("EMPRESA").asString(); // as the window's list shows it
    BatchOutput output(a.value("csv"), a.value("pdf"), a.value("dump"), err);
    output.checkTarget(module.Database1);
    output.watch(module.Database1);
    try {
        book.run(request,
                 a.has("csv") ? journal::JournalRequest::Output::Export : journal::JournalRequest::Output::Print,
                 output);
    } catch (const frame::Abort&) {
        return 1; // the run has said why
    }
    // a book written to standard output leaves it to the book alone
    const QString target = a.value("csv") + a.value("pdf") + a.value("dump");
    (target == "-" ? err : out) << QString::fromUtf8("%1: %2\n").arg(target, book.header.filial);
    module.Database1.close();
    return 0;
}

} // namespace host
