#include "ledger/LedgerSearches.h"

#include "report/Format.h"

namespace ledger::searches {

namespace {

QString leafAccountCondition(double company)
{
    const QString code = report::plainNumber(company).replace(',', '.');
    return "FROM VORTA_FIS.CONTA_CONTABIL WHERE VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) = 0 "
           "AND (CODIGO_EMPRESA = " + code + " OR codigo_empresa IN (SELECT codigo_empresa FROM vorta_fis.filial "
           "WHERE codigo_empresa_filial = " + code + "))";
}

} // namespace

Search leafAccounts(double company)
{
    return {QString::fromUtf8("SELECT /*8363*/ CONTA \"Conta\", CLASSIFICACAO \"Classificação\", DESCRICAO \"Descrição\" ") +
                leafAccountCondition(company) + " ORDER BY CONTA",
            1, 3};
}

Search leafAccountsByClassification(double company)
{
    return {QString::fromUtf8("SELECT /*8363*/ CLASSIFICACAO \"Classificação\", DESCRICAO \"Descrição\", CONTA \"Conta\" ") +
                leafAccountCondition(company) + " ORDER BY CLASSIFICACAO",
            1, 2};
}

Search activeCostObjects()
{
    return {QString::fromUtf8("SELECT descricao \"Descrição\", codigo_objeto_custo \"Código\" FROM VORTA_GER.Objeto_Custo "
                              "WHERE Ativo = 1 ORDER BY codigo_objeto_custo"),
            2, 1};
}

Search allCostObjects()
{
    return {QString::fromUtf8("SELECT descricao \"Descrição\", codigo_objeto_custo \"Código\", "
                              "DECODE(Ativo, 1, 'Sim', 'Não') \"Ativo\" FROM VORTA_GER.Objeto_Custo "
                              "ORDER BY codigo_objeto_custo"),
            2, 1};
}

Search analyticCodes(int originIndex)
{
    switch (originIndex) {
    case 0:
        return {QString::fromUtf8("SELECT NUMERO_CONTA \"Código\", NOME \"Descrição\" FROM VORTA_FIN.CONTA_CORRENTE "
                                  "ORDER BY NUMERO_CONTA"),
                1, 2};
    case 1:
    case 3:
        return {QString::fromUtf8("SELECT CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Descrição\" FROM VORTA_FIN.CLIENTE "
                                  "ORDER BY CODIGO_CLIENTE"),
                1, 2};
    default:
        return {QString::fromUtf8("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Descrição\" FROM "
                                  "VORTA_MAT.FORNECEDOR ORDER BY CODIGO_FORNECEDOR"),
                1, 2};
    }
}

Search branches(double company)
{
    const QString code = report::plainNumber(company).replace(',', '.');
    return {QString::fromUtf8("SELECT /*8363*/ F.CODIGO_FILIAL \"Código\", E.RAZAO_SOCIAL \"Razão Social\" FROM "
                              "VORTA_FIS.FILIAL F, VORTA_FIS.EMPRESA E WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA ") +
                (company == 0 ? QString() : "AND F.CODIGO_EMPRESA = " + code + " ") +
                "AND F.ATIVO = 1 AND F.COLIGADA = 0 UNION ALL SELECT 0, '<Matriz>' FROM DUAL ORDER BY \"Código\"",
            1, 2};
}

Search attributes(int level)
{
    static const char* const names[] = {"um", "dois", "tres"};
    const QString n = QString::fromLatin1(names[level]);
    return {QString::fromUtf8("SELECT codigo_atributo_%1_objeto \"Código\", descricao \"Descrição\" FROM "
                              "vorta_ger.atributo_%1_objeto_custo UNION ALL SELECT 0, '<Todos>' FROM DUAL ORDER BY 2")
                .arg(n),
            1, 2};
}

} // namespace ledger::searches
