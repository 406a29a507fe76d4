/*
 * Builds the search dialog's requests from statements looked up by name in LedgerDataSets.
 * Searches that take a company have its code written into the text by ofCompany; the others use
 * the text unchanged.
 */
#include "ledger/LedgerSearches.h"

#include "frame/SqlText.h"
#include "ledger/LedgerDataSets.h"

namespace ledger::searches {

namespace {

QString statement(const char* name)
{
    return LedgerDataSets::sql(QString::fromLatin1(name)).join('\n');
}

QString ofCompany(const char* name, double company)
{
    return frame::substituteNumber(statement(name), "EMPRESA", company);
}

} // namespace

Search leafAccounts(double company)
{
    return {ofCompany("pesquisa_contas", company), 1, 3};
}

Search leafAccountsByClassification(double company)
{
    return {ofCompany("pesquisa_contas_classificacao", company), 1, 2};
}

Search activeCostObjects()
{
    return {statement("pesquisa_objetos_ativos"), 2, 1};
}

Search allCostObjects()
{
    return {statement("pesquisa_objetos"), 2, 1};
}

Search analyticCodes(int originIndex)
{
    // Origins 1 and 3 share the customer search; an index other than 0, 1 and 3 falls to the
    // suppliers, a negative one too.
    switch (originIndex) {
    case 0:
        return {statement("pesquisa_contas_correntes"), 1, 2};
    case 1:
    case 3:
        return {statement("pesquisa_clientes"), 1, 2};
    default:
        return {statement("pesquisa_fornecedores"), 1, 2};
    }
}

Search branches(double company)
{
    return {ofCompany("pesquisa_filiais", company), 1, 2};
}

Search attributes(int level)
{
    static const char* const names[] = {"pesquisa_atributos_um", "pesquisa_atributos_dois", "pesquisa_atributos_tres"};
    // level indexes the table directly, so it must be 0, 1 or 2.
    return {statement(names[level]), 1, 2};
}

} // namespace ledger::searches
