/*
 * Turns the command line of livros ledger into a ledger::LedgerRequest and passes it to runBook
 * with LedgerBook as the book to run. runLedgerCommand splits the arguments, answers --help and
 * calls checkBookArguments; requestFrom then reads the options in turn, with parts cutting the
 * colon-separated values and originIndex finding the origins. A wrong combination throws
 * UsageError, which nothing here catches: main prints it and exits with 2. The request is complete
 * before runBook starts, so an option refused by requestFrom stops the command before the run.
 */
#include "host/LedgerCommand.h"

#include "host/BookCommand.h"
#include "ledger/LedgerBook.h"

namespace host {

namespace {

const char* const usage =
    "uso: livros ledger --db ARQUIVO --company N --from DD/MM/AAAA --to DD/MM/AAAA --branches 0,1,...\n"
    "                   [opções] (--csv | --pdf | --dump) ARQUIVO\n"
    "  Gera o Razão Contábil sem a janela, com as mesmas opções e a mesma execução.\n"
    "  --db ARQUIVO          banco de dados da suíte\n"
    "  --company N           empresa (uma das empresas permitidas ao usuário)\n"
    "  --user NOME           usuário da sessão (padrão: o do banco)\n"
    "  --from, --to          período, dd/mm/aaaa, os dois dias incluídos\n"
    "  --branches LISTA      códigos de filial separados por vírgula, 0 para a matriz (\"Filial\")\n"
    "  --kind ESPÉCIE        conta (padrão), objeto, analitico ou classificacao (\"Espécie\")\n"
    "  --range DE:ATÉ        faixa da espécie: contas, objetos, códigos analíticos ou classificações\n"
    "                        (padrão: todas)\n"
    "  --origin ORIGEM       origem da espécie analítica: DAB (padrão), DAC, DAF, AC ou AF\n"
    "  --children            inclui os objetos filhos da faixa de objetos de custo\n"
    "  --order ORDEM         espécie classificação: classificacao (padrão) ou alfabetica\n"
    "  --summary             \"Agrupar todos\": uma linha por grupo\n"
    "  --hide-zero           \"Ocultar grupos com saldo Zero\" (com --summary)\n"
    "  --daily-totals        \"Totalizar lançamentos por dia\"\n"
    "  --counterpart-detail  \"Exibir detalhes da contra partida\"\n"
    "  --disregard LISTA     contas desconsideradas na contra partida, separadas por vírgula\n"
    "  --filter-account DE:ATÉ           \"Filtrar Conta Contábil\"\n"
    "  --filter-object DE:ATÉ            \"Filtrar Objeto de Custo\"\n"
    "  --filter-object-children          inclui os objetos filhos do filtro de objetos\n"
    "  --filter-analytic ORIGEM:DE:ATÉ   \"Filtrar Código Analítico\"\n"
    "  --attribute-level N   totaliza pelo atributo auxiliar N (1, 2 ou 3) do objeto de custo\n"
    "  --attribute-code C    código do atributo (padrão 0: todos)\n"
    "  --attribute-break     quebra o relatório pelo atributo\n"
    "  --numbering           \"Utilizar numeração automática\" do livro oficial\n"
    "  --write-numbering     \"Gravar numeração\": grava livro e página ao final\n"
    "  --csv ARQUIVO         exporta as linhas em texto delimitado (\"Exportar\")\n"
    "  --pdf ARQUIVO         imprime o livro em PDF (\"Imprime\", sem diálogo)\n"
    "  --dump ARQUIVO        imprime o livro como lista de textos por página, com posições em mm\n"
    "  Saída 0: gerado; 1: a execução recusou as opções ou falhou; 2: argumentos inválidos.";

// Cuts a value at its colons and insists on the number of pieces: "100:200" with count 2 gives
// {"100", "200"}, and "DAC:1:9" with count 3 gives the origin and its bounds. Empty pieces are
// kept, so "100:" passes here as "100" and "", and the caller's conversion has to deal with the
// empty bound.
QStringList parts(const Arguments& a, const QString& name, int count)
{
    const QStringList p = a.value(name).split(':');
    if (p.size() != count)
        throw UsageError(QString("--%1 espera %2").arg(name, count == 2 ? "DE:ATÉ" : "ORIGEM:DE:ATÉ"));
    return p;
}

// Finds the position of an origin code among those of the ledger, ignoring case and surrounding
// blanks, so "dac" finds DAC. The option name serves only the error text, as both --origin and
// --filter-analytic come here.
int originIndex(const QString& code, const QString& option)
{
    // Searched from the last position down, so running out of codes leaves -1, which the test
    // below turns into the error.
    int index = ledger::analyticOriginCount - 1;
    while (index >= 0 && ledger::originCode(index) != code.trimmed().toUpper()) --index;
    if (index < 0)
        throw UsageError(QString("--%1: origem '%2' desconhecida (DAB, DAC, DAF, AC ou AF)").arg(option, code));
    return index;
}

ledger::LedgerRequest requestFrom(const Arguments& a)
{
    ledger::LedgerRequest r;
    r.company = companyOption(a);
    r.from = dateOption(a, "from");
    r.to = dateOption(a, "to");
    if (!a.has("branches")) throw UsageError("falta --branches 0,1,...");
    r.branchText = lines(a.value("branches"));

    // The position in this list is cast to ledger::Kind below, so the words must stay in the order
    // of that enum. An unknown word gives -1 and has to be refused before the cast.
    const int kind = QStringList{"conta", "objeto", "analitico", "classificacao"}.indexOf(a.value("kind", "conta"));
    if (kind < 0) throw UsageError("--kind espera conta, objeto, analitico ou classificacao");
    r.kind = ledger::Kind(kind);
    // Without --origin the first origin, index 0, stands.
    r.origin = a.has("origin") ? originIndex(a.value("origin"), "origin") : 0;
    // without --range, the whole range of the kind
    const QStringList p = a.has("range") ? parts(a, "range", 2)
                          : r.kind == ledger::Kind::Classification
                              ? QStringList{ledger::firstClassification, ledger::lastClassification}
                              : QStringList{"0", QString::number(ledger::lastCode, 'f', 0)};
    {
        // Typed and default bounds are both text at this point and take the same path. The default
        // upper code was printed with format 'f' and no decimals because QString::number would
        // otherwise keep six significant digits and could switch to an exponent, changing the
        // bound. Classifications stay text; the other kinds go through number().
        switch (r.kind) {
        case ledger::Kind::Account:
            r.accountFrom = number(p[0], "range"), r.accountTo = number(p[1], "range");
            break;
        case ledger::Kind::CostObject:
            r.objectFrom = number(p[0], "range"), r.objectTo = number(p[1], "range");
            break;
        case ledger::Kind::Analytic:
            r.analyticFrom = number(p[0], "range"), r.analyticTo = number(p[1], "range");
            break;
        case ledger::Kind::Classification:
            r.classificationFrom = p[0], r.classificationTo = p[1];
            break;
        }
    }
    // Refused rather than ignored, so that nobody takes a ledger without the children for one that
    // includes them.
    if (a.has("children") && r.kind != ledger::Kind::CostObject)
        throw UsageError("--children se aplica só à espécie objeto");
    r.objectChildren = a.has("children");
    if (r.kind == ledger::Kind::Classification) {
        // The position is the stored value: classificacao gives 0 and alfabetica 1. For the other
        // kinds --order is not read and r.order keeps its initial value.
        r.order = QStringList{"classificacao", "alfabetica"}.indexOf(a.value("order", "classificacao"));
        if (r.order < 0) throw UsageError("--order espera classificacao ou alfabetica");
    }
    r.groupAll = a.has("summary");
    r.hideZeroGroups = a.has("hide-zero");
    r.dailyTotals = a.has("daily-totals");
    r.counterpartDetail = a.has("counterpart-detail");
    if (a.has("disregard")) r.disregardText = lines(a.value("disregard"));

    // the window never offers the filter of the kind's own dimension
    if (a.has("filter-account")) {
        if (r.kind == ledger::Kind::Account || r.kind == ledger::Kind::Classification)
            throw UsageError("--filter-account não se aplica às espécies conta e classificação");
        const QStringList p = parts(a, "filter-account", 2);
        r.filterAccount = true;
        r.filterAccountFrom = number(p[0], "filter-account"), r.filterAccountTo = number(p[1], "filter-account");
    }
    if (a.has("filter-object")) {
        if (r.kind == ledger::Kind::CostObject) throw UsageError("--filter-object não se aplica à espécie objeto");
        const QStringList p = parts(a, "filter-object", 2);
        r.filterObject = true;
        r.filterObjectFrom = number(p[0], "filter-object"), r.filterObjectTo = number(p[1], "filter-object");
    }
    // The children flag depends on the object filter: given without --filter-object, it leaves
    // this false.
    r.filterObjectChildren = r.filterObject && a.has("filter-object-children");
    if (a.has("filter-analytic")) {
        if (r.kind == ledger::Kind::Analytic) throw UsageError("--filter-analytic não se aplica à espécie analitico");
        const QStringList p = parts(a, "filter-analytic", 3);
        r.filterAnalytic = true;
        r.filterOrigin = originIndex(p[0], "filter-analytic");
        r.filterAnalyticFrom = number(p[1], "filter-analytic"), r.filterAnalyticTo = number(p[2], "filter-analytic");
    }
    if (a.has("attribute-level")) {
        // Levels are typed from 1 to 3 but stored from 0 to 2, and the code and the break go to
        // the slot of that level. With --attribute-level 2 --attribute-code 15, attributeLevel
        // becomes 1 and attributeCodes[1] becomes 15. The range test must come before the array
        // indexing.
        const int level = a.integer("attribute-level", 0);
        if (level < 1 || level > 3) throw UsageError("--attribute-level espera 1, 2 ou 3");
        r.attributePanelVisible = true;
        r.attributeLevel = level - 1;
        r.attributeCodes[size_t(level - 1)] =
            a.has("attribute-code") ? number(a.value("attribute-code"), "attribute-code") : 0;
        r.attributeBreaks[size_t(level - 1)] = a.has("attribute-break");
    } else if (a.has("attribute-code") || a.has("attribute-break")) {
        // Without a level there is no slot to put the code or the break in.
        throw UsageError("--attribute-code e --attribute-break pedem --attribute-level");
    }
    r.numbering = a.has("numbering");
    r.writeNumbering = a.has("write-numbering");
    // Filled by position: the three flags must follow the order of the fields of terms.
    r.terms = {a.has("terms"), a.has("close-book"), a.has("digital-book")};
    return r;
}

} // namespace

int runLedgerCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // The first list holds the options that take a value, the second the plain flags. An option
    // newly read in requestFrom has to be entered in the right one of them too.
    Arguments a(args,
                bookValueOptions()
                    + QStringList{"kind", "range", "origin", "order", "disregard", "filter-account", "filter-object",
                                  "filter-analytic", "attribute-level", "attribute-code"},
                {"help", "children", "summary", "hide-zero", "daily-totals", "counterpart-detail",
                 "filter-object-children", "attribute-break", "numbering", "write-numbering", "force", "terms",
                 "close-book", "digital-book"});
    // Answered before the checks, so --help works without the required options.
    if (a.has("help")) {
        out << usage << "\n" << filingOptionsUsage;
        return 0;
    }
    checkBookArguments(a);
    return runBook<ledger::LedgerBook, ledger::LedgerRequest>(
        a, requestFrom(a), out, err, [](ledger::LedgerBook& book, ledger::LedgerRequest& request) {
            // The callback gets the request by non-const reference, so the descriptions can be put
            // into it. Without --attribute-level the panel flag is false and the step is skipped.
            if (request.attributePanelVisible) book.describeAttributes(request); // as the window shows them
        });
}

} // namespace host
