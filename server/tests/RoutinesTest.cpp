// The suite's routines on the small suite database, computed from its data.

#include "OracleRunner.h"
#include "server/SqlExec.h"
#include "server/testing/SmallSuite.h"

#include <gtest/gtest.h>

using namespace server;
using namespace server::testing;

namespace {

class RoutinesTest : public ::testing::Test
{
protected:
    SmallSuite suite;
    QString one(const QString& expression, const QMap<QString, QVariant>& params = {})
    {
        return oracleScalar(suite.db, "SELECT " + expression + " FROM DUAL", params);
    }
};

TEST_F(RoutinesTest, SessionCompanyAndErrorTexts)
{
    EXPECT_EQ(one("VORTA.PKG_VORTA.GET_EMPRESA"), "1");
    oracleExec(suite.db, "BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;", {{"empresa", 3.0}});
    EXPECT_EQ(one("VORTA.PKG_VORTA.GET_EMPRESA"), "3");
    const std::pair<const char*, const char*> texts[] = {
        // a branch line that is not a number
        {"ORA-01722: invalid number", "Número inválido: um valor informado (um código de filial, uma faixa) não pôde "
                                      "ser lido como número. Confira o que foi digitado."},
        // a routine's own text after its code
        {"ORA-20001: Período fechado para a empresa", "Período fechado para a empresa"},
        {"ORA-03113: end-of-file on communication channel",
         "A conexão com o servidor de banco de dados foi perdida. Feche o módulo e entre novamente na suíte."},
        {"algo inesperado", "algo inesperado"},
    };
    for (const auto& [raw, text] : texts)
        EXPECT_EQ(one("vorta.pkg_erro.mensagem_erro(:1)", {{"1", QString::fromUtf8(raw)}}), QString::fromUtf8(text));
    // a classification that does not convert says which one
    try {
        one("ORA_CLASSIFICATION_NUMBER('x.1')");
        ADD_FAILURE() << "converted";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8("classificação contábil \"x.1\"")))
            << e.what();
    }
}

TEST_F(RoutinesTest, InconsistenciesAreRecordedThenCleared)
{
    exec(suite.db, "INSERT INTO VORTA_FIS_INCONSISTENCIA_PENDENTE VALUES "
                   "(1, '2025-01-10 00:00:00', 5, 'NOTA', '100', 'conta inexistente'),"
                   "(1, '2025-01-10 00:00:00', 6, 'NOTA', '101', 'centro de custo inativo')");
    oracleExec(suite.db, "BEGIN  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    EXPECT_EQ(oracleScalar(suite.db, "select count(*) from vorta_fis.inconsistencia_contabilizacao i"), "2");
    oracleExec(suite.db, "BEGIN  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                         "VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(oracleScalar(suite.db, "select count(*) from vorta_fis.inconsistencia_contabilizacao"), "0");
    EXPECT_EQ(scalar(suite.db, "SELECT COUNT(*) FROM VORTA_FIS_INCONSISTENCIA_PENDENTE"), "0");
}

TEST_F(RoutinesTest, ReleasedClosingsFromTheFirstDayOn)
{
    const char* sql = "SELECT trim(vorta_fis.pkg_contabilizacao.verifica_liberacao(:codigo_empresa, :data_inicial)) "
                      "datas FROM dual";
    EXPECT_EQ(oracleScalar(suite.db, sql, {{"codigo_empresa", 1}, {"data_inicial", "2025-01-01 00:00:00"}}),
              "01/02/2025, 03/02/2025"); // 05/01 was reprocessed
    EXPECT_EQ(oracleScalar(suite.db, sql, {{"codigo_empresa", 1}, {"data_inicial", "2025-02-02 00:00:00"}}),
              "03/02/2025");
    EXPECT_EQ(oracleScalar(suite.db, sql, {{"codigo_empresa", 2}, {"data_inicial", "2025-01-01 00:00:00"}}), "NULL");

    // a failed online accounting of the company, with inconsistencies pending, stops the check
    exec(suite.db, "INSERT INTO VORTA_FIS_INCONSISTENCIA_PENDENTE VALUES "
                   "(1, '2025-01-10 00:00:00', 5, 'NOTA', '100', 'conta inexistente')");
    try {
        oracleScalar(suite.db, sql, {{"codigo_empresa", 1}, {"data_inicial", "2025-01-01 00:00:00"}});
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("CTB_ONLINE")) << e.what();
    }
    EXPECT_EQ(oracleScalar(suite.db, sql, {{"codigo_empresa", 2}, {"data_inicial", "2025-01-01 00:00:00"}}), "NULL");
}

TEST_F(RoutinesTest, ChartOfAccounts)
{
    EXPECT_EQ(one("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(3)"), "1"); // 1.01.01 over 1.01.01.001
    EXPECT_EQ(one("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(4)"), "0"); // CAIXA is a leaf
    EXPECT_EQ(one("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(99)"), "0");
    EXPECT_EQ(one("VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL('1.01.01.001')"), "4");
    EXPECT_EQ(one("VORTA_FIS.PKG_CONTA_CONTABIL.CLASSIFICACAO('1.01.01.001.0002')"), "12");
}

TEST_F(RoutinesTest, CounterpartTexts)
{
    auto contra = [&](int entry, int item) {
        return one(QString("VORTA_FIS.PKG_LANCAMENTO_CONTABIL.CONTRA_PARTIDA(%1, %2) || '/' || "
                           "VORTA_FIS.PKG_LANCAMENTO_CONTABIL.contra_partida_obj_custo(%1, %2)")
                       .arg(entry)
                       .arg(item));
    };
    EXPECT_EQ(contra(1, 11), "3101/");   // one counter-item, without cost object
    EXPECT_EQ(contra(1, 12), "1101/11"); // its counter-item carries object 11
    EXPECT_EQ(contra(2, 21), "DIVERSOS/DIVERSOS");
    EXPECT_EQ(contra(2, 22), "1102/10");
    EXPECT_EQ(contra(4, 41), "3101/20");
    EXPECT_EQ(contra(9, 99), "/"); // no such item: both NULL
}

TEST_F(RoutinesTest, Descriptions)
{
    EXPECT_EQ(one("VORTA_FIS.PKG_LANCAMENTO_CONTABIL.DESCRICAO_ANALITICA('DAB', 501)"), "BANCO DO BRASIL CC 123");
    EXPECT_EQ(one("VORTA_FIS.PKG_LANCAMENTO_CONTABIL.DESCRICAO_ANALITICA('AC', 601)"), "CLIENTE UM LTDA");
    EXPECT_EQ(one("VORTA_FIS.PKG_LANCAMENTO_CONTABIL.DESCRICAO_ANALITICA('DAF', 701)"), "FORNECEDOR UM SA");
    EXPECT_EQ(one("VORTA_FIS.PKG_LANCAMENTO_CONTABIL.DESCRICAO_ANALITICA('.', NULL)"), "NULL");
    EXPECT_EQ(one("VORTA_MAT.DESCRICAO_OBJETO_CUSTO(11)"), "VENDAS");
}

// The 19 arguments of the brought-forward balance, in order.
QString saldoAnterior(const QString& args)
{
    return "VORTA_FIS.PKG_RAZAO_CONTABIL.SALDO_ANTERIOR(" + args + ")";
}

TEST_F(RoutinesTest, BalanceBroughtForwardOfHandComputedCases)
{
    struct Case
    {
        const char* name;
        const char* args; // conta, conta2, data, filial, objeto, objeto2, origem, anal, anal2, filhos,
                          // class1, class2, empresa, atr1, atr2, atr3, flag1, flag2, flag3
        const char* expected;
    } cases[] = {
        {"CAIXA before the first entry: the opening balance",
         "1101, 1101, '2025-01-10 00:00:00', 1, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, 1, 0, 0, 0, 0, 0, 0",
         "1000"},
        {"CAIXA before February: 1000 + 100 - 50",
         "1101, 1101, '2025-02-01 00:00:00', 1, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, 1, 0, 0, 0, 0, 0, 0",
         "1050"},
        {"CAIXA at the branch with id 1 has no movement",
         "1101, 1101, '2025-02-01 00:00:00', 2, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, 1, 0, 0, 0, 0, 0, 0", "0"},
        {"a NULL branch and NULL accounts restrict nothing: the books balance",
         "NULL, NULL, '2025-03-01 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, 1, 0, 0, 0, 0, 0, 0",
         "1000"},
        {"cost object 11 (VENDAS): +100 -50",
         "NULL, NULL, '2025-03-01 00:00:00', NULL, 11, 11, NULL, NULL, NULL, 0, NULL, NULL, 1, 0, 0, 0, 0, 0, 0", "50"},
        {"cost object 10 with its children: +300 +100 -50",
         "NULL, NULL, '2025-03-01 00:00:00', NULL, 10, 10, NULL, NULL, NULL, 1, NULL, NULL, 1, 0, 0, 0, 0, 0, 0",
         "350"},
        {"cost object 0 at the head office: opening 1000, -250 (item 23), +40 (item 31)",
         "NULL, NULL, '2025-03-01 00:00:00', 1, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, 1, 0, 0, 0, 0, 0, 0", "790"},
        {"analytical DAF 701: the supplier's credit",
         "NULL, NULL, '2025-03-01 00:00:00', NULL, NULL, NULL, 'DAF', 701, 701, 0, NULL, NULL, 1, 0, 0, 0, 0, 0, 0",
         "-250"},
        {"classification 1.01.01.001 to 1.01.01.002: CAIXA 1100,50 and BANCOS 260",
         "NULL, NULL, '2025-03-01 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, 0, 1.0101001, 1.0101002, 1, 0, 0, 0, 0, 0, 0",
         "1360.5"},
        {"attribute level one, code 200 (REGIAO SUL: object 11)",
         "NULL, NULL, '2025-03-01 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, 1, 200, 0, 0, 1, 0, 0",
         "50"},
        {"attribute level one, code 0: every object that has one",
         "NULL, NULL, '2025-03-01 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, 1, 0, 0, 0, 1, 0, 0",
         "350"},
        {"another company",
         "NULL, NULL, '2025-03-01 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, 2, 0, 0, 0, 0, 0, 0",
         "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(one(saldoAnterior(c.args)), c.expected) << c.name;
}

// The brought-forward balance before one day plus the movement of that day is the balance
// before the next day, for every account.
TEST_F(RoutinesTest, BalanceBroughtForwardAgreesWithTheItems)
{
    auto balance = [&](int account, const char* day) {
        return one(saldoAnterior(
                       QString("%1, %1, '%2', NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, 1, 0, 0, 0, 0, 0, 0")
                           .arg(account)
                           .arg(day)))
            .toDouble();
    };
    for (int account : {1101, 1102, 2101, 3101}) {
        double movement =
            oracleScalar(suite.db,
                         "SELECT NVL(SUM(DECODE(I.TIPO, 'D', I.VALOR, -I.VALOR)), 0) "
                         "FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I, VORTA_FIS.LANCAMENTO_CONTABIL L, "
                         "VORTA_FIS.CONTA_CONTABIL C WHERE I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL "
                         "AND C.CODIGO_CONTA_CONTABIL = I.CODIGO_CONTA_CONTABIL AND C.CONTA = :c "
                         "AND L.DATA >= '2025-01-11 00:00:00' AND L.DATA < '2025-02-02 00:00:00'",
                         {{"c", account}})
                .toDouble();
        EXPECT_DOUBLE_EQ(balance(account, "2025-01-11 00:00:00") + movement, balance(account, "2025-02-02 00:00:00"))
            << account;
    }
}

TEST_F(RoutinesTest, IntegrationHistoryRows)
{
    EXPECT_EQ(oracleScalar(
                  suite.db,
                  "SELECT P.USUARIO FROM TABLE(VORTA_FIS.PKG_INTEGRACAO_CONTABIL.PPL_HIST_LANCAMENTO_CONTABIL(9)) P"),
              "INTEGRADOR");
    EXPECT_EQ(
        oracleScalar(suite.db,
                     "SELECT COUNT(*) FROM TABLE(VORTA_FIS.PKG_INTEGRACAO_CONTABIL.PPL_HIST_LANCAMENTO_CONTABIL(8)) P"),
        "0");
}

} // namespace
