// The dialect front end, checked by running translated Oracle texts on a real session.

#include "OracleRunner.h"
#include "server/SqlExec.h"
#include "server/sql/Node.h"
#include "server/testing/SmallSuite.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace server;
using namespace server::testing;

namespace {

QStringList flat(const std::vector<QStringList>& rows)
{
    QStringList out;
    for (const QStringList& r : rows) out << r.join('|');
    return out;
}

class TranslatorTest : public ::testing::Test
{
protected:
    SmallSuite suite;
    void SetUp() override
    {
        exec(suite.db, "CREATE TABLE P (ID, NOME); INSERT INTO P VALUES (1, 'um'), (2, 'dois'), (3, 'tres');"
                       "CREATE TABLE Q (ID, P_ID, V); INSERT INTO Q VALUES (10, 1, 'q1'), (20, 2, 'q2');"
                       "CREATE TABLE R (ID, Q_ID, W); INSERT INTO R VALUES (100, 10, 'r1');"
                       "CREATE TABLE CICLO (ID, PAI); INSERT INTO CICLO VALUES (1, 2), (2, 1), (3, 2);");
    }
    QStringList rows(const QString& sql, const QMap<QString, QVariant>& params = {})
    {
        return flat(oracleRows(suite.db, sql, params));
    }
};

// A chain of outer joins means the same whatever order the FROM clause lists its tables in,
// and whatever order the conditions come in.
TEST_F(TranslatorTest, OuterJoinChainInEveryFromOrder)
{
    QStringList tables{"P", "Q", "R"};
    std::sort(tables.begin(), tables.end());
    const QStringList expected{"1|q1|r1", "2|q2|NULL", "3|NULL|NULL"};
    do {
        for (const char* where : {"P.ID = Q.P_ID(+) AND Q.ID = R.Q_ID(+)", "R.Q_ID(+) = Q.ID AND Q.P_ID(+) = P.ID"}) {
            QString sql = QString("SELECT P.ID, Q.V, R.W FROM %1 WHERE %2 ORDER BY P.ID").arg(tables.join(", "), where);
            EXPECT_EQ(rows(sql), expected) << sql.toStdString();
        }
    } while (std::next_permutation(tables.begin(), tables.end()));
}

TEST_F(TranslatorTest, OuterJoinConditionsOnTheMarkedTableStayInItsJoin)
{
    // Q.V(+) = 'q2' restricts which Q rows join; it does not drop P rows.
    EXPECT_EQ(rows("SELECT P.ID, Q.V FROM P, Q WHERE P.ID = Q.P_ID(+) AND Q.V(+) = 'q2' ORDER BY P.ID"),
              (QStringList{"1|NULL", "2|q2", "3|NULL"}));
    // An unmarked condition on Q filters after the join, as in Oracle.
    EXPECT_EQ(rows("SELECT P.ID, Q.V FROM P, Q WHERE P.ID = Q.P_ID(+) AND Q.V = 'q1'"), (QStringList{"1|q1"}));
    EXPECT_EQ(rows("SELECT P.ID, Q.V FROM P, Q WHERE P.ID = Q.P_ID(+) AND Q.V IS NULL ORDER BY P.ID"),
              (QStringList{"3|NULL"}));
}

TEST_F(TranslatorTest, OuterJoinOnACorrelatedTableFunction)
{
    const QStringList expected{"1|MARIA", "2|JOAO", "3|INTEGRADOR", "4|MARIA"};
    for (
        const char* from :
        {"VORTA_FIS.LANCAMENTO_CONTABIL L, TABLE(VORTA_FIS.PKG_INTEGRACAO_CONTABIL.PPL_HIST_LANCAMENTO_CONTABIL(L.ID_INTEGRACAO_CONTABIL)) PPL",
         "TABLE(VORTA_FIS.PKG_INTEGRACAO_CONTABIL.PPL_HIST_LANCAMENTO_CONTABIL(L.ID_INTEGRACAO_CONTABIL)) PPL, VORTA_FIS.LANCAMENTO_CONTABIL L"}) {
        QString sql = QString("SELECT L.ID_LANCAMENTO_CONTABIL, NVL(PPL.USUARIO, L.USUARIO_CRIACAO) FROM %1 "
                              "WHERE L.ID_LANCAMENTO_CONTABIL = PPL.ID_LANCAMENTO_CONTABIL(+) ORDER BY 1")
                          .arg(from);
        EXPECT_EQ(rows(sql), expected) << from;
    }
}

TEST_F(TranslatorTest, ConnectByReturnsTheWholeTree)
{
    const char* tree =
        "SELECT OB.CODIGO_OBJETO_CUSTO FROM VORTA_GER.OBJETO_CUSTO OB %1 "
        "START WITH OB.CODIGO_OBJETO_CUSTO IN (SELECT OB1.CODIGO_OBJETO_CUSTO FROM VORTA_GER.OBJETO_CUSTO OB1 "
        "WHERE OB1.CODIGO_OBJETO_CUSTO BETWEEN :A AND :B) "
        "CONNECT BY PRIOR OB.CODIGO_OBJETO_CUSTO = OB.CODIGO_OBJETO_CUSTO_PAI ORDER BY 1";
    EXPECT_EQ(rows(QString(tree).arg(""), {{"A", 10}, {"B", 10}}), (QStringList{"10", "11", "12"}));
    EXPECT_EQ(rows(QString(tree).arg(""), {{"A", 11}, {"B", 20}}), (QStringList{"11", "12", "20"}));
    // The block's WHERE filters the rows after the tree is built: 12 is inactive.
    EXPECT_EQ(rows(QString(tree).arg("WHERE OB.ATIVO = 1"), {{"A", 10}, {"B", 10}}), (QStringList{"10", "11"}));
    // A cycle in the parent links ends instead of looping.
    EXPECT_EQ(rows("SELECT ID FROM CICLO START WITH ID = 1 CONNECT BY PRIOR ID = PAI ORDER BY ID"),
              (QStringList{"1", "2", "3"}));
}

TEST_F(TranslatorTest, RownumLimitsItsBlock)
{
    const char* sql = " select codigo_empresa from ( "
                      "   select codigo_empresa from vorta_fis.filial where codigo_empresa_filial = :codigo_empresa "
                      "   union all "
                      "   select codigo_empresa from vorta_fis.empresa where codigo_empresa = :codigo_empresa "
                      " ) where rownum = 1 ";
    EXPECT_EQ(rows(sql, {{"codigo_empresa", 3}}), QStringList{"1"});
    EXPECT_EQ(rows(sql, {{"CODIGO_EMPRESA", 4}}), QStringList{"4"});
    EXPECT_EQ(rows(sql, {{"codigo_empresa", 99}}), QStringList{});
    EXPECT_EQ(rows("SELECT ID FROM P WHERE ROWNUM <= 2 UNION ALL SELECT ID FROM Q WHERE ROWNUM = 1"),
              (QStringList{"1", "2", "10"}));
}

// Oracle numbers the rows the WHERE clause keeps before it groups, counts or sorts them.
TEST_F(TranslatorTest, RownumComesBeforeGroupingAndSorting)
{
    EXPECT_EQ(rows("SELECT COUNT(*) FROM (SELECT ID FROM P) WHERE ROWNUM = 1"), QStringList{"1"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM P X WHERE X.ID > 0 AND ROWNUM <= 2"), QStringList{"2"});
    // two rows, whichever the server gives, then sorted
    const QStringList two = rows("SELECT P.ID FROM P WHERE ROWNUM <= 2 ORDER BY P.ID DESC");
    ASSERT_EQ(two.size(), 2);
    EXPECT_GT(two[0].toInt(), two[1].toInt());
    EXPECT_EQ(rows("SELECT DISTINCT 1 FROM P WHERE ROWNUM <= 2"), QStringList{"1"});
}

// Oracle sorts NULLs last going up and first going down, windows included.
TEST_F(TranslatorTest, NullsSortAsInOracle)
{
    const char* values = "(SELECT 1 X FROM DUAL UNION ALL SELECT NULL FROM DUAL UNION ALL SELECT 0 FROM DUAL)";
    EXPECT_EQ(rows(QString("SELECT X FROM %1 ORDER BY X").arg(values)), (QStringList{"0", "1", "NULL"}));
    EXPECT_EQ(rows(QString("SELECT X FROM %1 ORDER BY X DESC").arg(values)), (QStringList{"NULL", "1", "0"}));
    EXPECT_EQ(rows(QString("SELECT X, ROW_NUMBER() OVER (ORDER BY X) FROM %1 ORDER BY 2").arg(values)),
              (QStringList{"0|1", "1|2", "NULL|3"}));
}

// Running sums partitioned by the leading columns of the ORDER BY come out as Oracle gives them,
// NULLs in the partition and in the order included, and SQLite sorts the rows only once for the
// windows and the ORDER BY together (a book's rows are wide: each sort costs seconds).
TEST_F(TranslatorTest, RunningSumsOverTheOrderOfTheQueryShareItsSort)
{
    exec(suite.db, "CREATE TABLE M (G, H, D, S, V); INSERT INTO M VALUES (1, 'a', 1, 1, 10), (1, 'a', NULL, 2, 1),"
                   "(1, NULL, 1, 3, 100), (1, 'b', 2, 4, 1000), (NULL, 'a', 1, 5, 5), (NULL, NULL, NULL, 6, 7),"
                   "(2, 'a', 1, 7, 3)");
    const QString sql = "SELECT G, H, SUM(V) OVER (PARTITION BY G, H ORDER BY G, H, D, S ROWS UNBOUNDED PRECEDING) A,"
                        " SUM(V) OVER (PARTITION BY G ORDER BY G ROWS UNBOUNDED PRECEDING) B"
                        " FROM (SELECT * FROM M) X ORDER BY X.G, X.H, D, S";
    EXPECT_EQ(rows(sql), (QStringList{"1|a|10.0|10.0", "1|a|11.0|11.0", "1|b|1000.0|1011.0", "1|NULL|100.0|1111.0",
                                      "2|a|3.0|3.0", "NULL|a|5.0|5.0", "NULL|NULL|7.0|12.0"}));

    int sorts = 0;
    for (const sql::SqliteText& translated : sql::translate(sql).forSqlite) {
        sql::RunningSums sums; // the plan is the same with sums left to a reader
        const QString& statement = translated.textForReader(sums);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(suite.db, ("EXPLAIN QUERY PLAN " + statement).toUtf8().constData(), -1, &stmt, nullptr),
            SQLITE_OK);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            sorts += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)))
                         .startsWith("USE TEMP B-TREE");
        sqlite3_finalize(stmt);
    }
    EXPECT_EQ(sorts, 1);

    // a partition column the ORDER BY does not lead with keeps its own partitions
    EXPECT_EQ(
        rows("SELECT G, H, SUM(V) OVER (PARTITION BY G, H ORDER BY S ROWS UNBOUNDED PRECEDING) A"
             " FROM M ORDER BY G, G, S"),
        (QStringList{"1|a|10.0", "1|a|11.0", "1|NULL|100.0", "1|b|1000.0", "2|a|3.0", "NULL|a|5.0", "NULL|NULL|7.0"}));

    // an ORDER BY name that is the alias of an expression sorts by the expression
    EXPECT_EQ(rows("SELECT NVL(G, 0) G, SUM(V) OVER (PARTITION BY G ORDER BY S ROWS UNBOUNDED PRECEDING) R"
                   " FROM M ORDER BY G, S"),
              (QStringList{"0|5.0", "0|12.0", "1|10.0", "1|11.0", "1|111.0", "1|1111.0", "2|3.0"}));
}

TEST_F(TranslatorTest, ConcatenationAndDivisionFollowOraclePrecedence)
{
    struct Case
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"'A' || NULL || 'B'", "AB"},
        {"1 + 2 || 'x'", "3x"}, // + and || bind alike, left to right
        {"'x' || 2 * 3", "x6"}, // * binds tighter
        {"7 / 2", "3.5"},       // no integer division
        {"CONTA || '-' || DESCRICAO", "1101-CAIXA"},
        {"NULL || NULL", "NULL"}, // empty text is NULL
        {"CASE WHEN 1 = 1 THEN 'a' || 'b' ELSE 'c' END || 'd'", "abd"},
        {"- 2 || ''", "-2"},
        {"'a' || 2.5 || NULL || CONTA || 'b' || 3", "a2,51101b3"}, // one call for the chain, a number in it
    };
    for (const Case& c : cases) {
        QString sql = QString("SELECT %1 FROM VORTA_FIS.CONTA_CONTABIL WHERE CONTA = 1101").arg(c.expression);
        EXPECT_EQ(oracleScalar(suite.db, sql), c.expected) << c.expression;
    }
    EXPECT_THROW(oracleScalar(suite.db, "SELECT 1 / 0 FROM DUAL"), ServerError);
    // a chain longer than one call takes: the calls nest
    QStringList letters;
    for (int i = 0; i < 150; ++i) letters << QString(QChar('a' + i % 26));
    EXPECT_EQ(oracleScalar(suite.db, "SELECT '" + letters.join("' || '") + "' FROM DUAL"), letters.join(""));
}

TEST_F(TranslatorTest, StatementsOfOtherKinds)
{
    oracleExec(suite.db, "BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;", {{"empresa", 7}});
    EXPECT_EQ(oracleScalar(suite.db, "select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual"), "7");
    oracleExec(suite.db, "DELETE P WHERE ID = 3");
    EXPECT_EQ(rows("SELECT ID FROM P MINUS SELECT P_ID FROM Q"), QStringList{});
    EXPECT_EQ(oracleScalar(suite.db, "SELECT USER \"USER\" FROM dual"), "TESTE");
    // hints and tags stay comments
    EXPECT_EQ(oracleScalar(suite.db, "SELECT /*+ ordered use_nl(L) */ /*8363*/ COUNT(*) FROM DUAL"), "1");
}

// What the front end cannot carry over faithfully is refused with a message naming it.
TEST_F(TranslatorTest, RefusesWhatItCannotTranslate)
{
    struct Case
    {
        const char* sql;
        const char* named;
    } cases[] = {
        {"SELECT * FROM P, Q WHERE P.ID = Q.P_ID(+) OR Q.V(+) = 'x'", "OR"},
        {"SELECT * FROM P, Q, R WHERE P.ID(+) = Q.P_ID(+)", "(+)"},
        {"SELECT * FROM P, Q WHERE P.ID = P_ID(+)", "(+)"},
        {"SELECT LEVEL FROM P START WITH ID = 1 CONNECT BY PRIOR ID = NOME", "LEVEL"},
        {"SELECT * FROM P START WITH ID = 1 CONNECT BY ID = NOME", "PRIOR"},
        {"SELECT * FROM P, Q START WITH P.ID = 1 CONNECT BY PRIOR P.ID = Q.P_ID", "CONNECT BY"},
        {"SELECT * FROM P, Q WHERE ROWNUM = 1 ORDER BY P.ID", "ROWNUM"},
        {"SELECT * FROM P WHERE ROWNUM > 1", "ROWNUM"},
        {"DECLARE X NUMBER; BEGIN NULL; END;", "DECLARE"},
        {"BEGIN IF 1 = 1 THEN NULL; END IF; END;", "IF"},
        {"SELECT DECODE(1, 2) FROM DUAL", "DECODE"},
        {"SELECT * FROM (SELECT 1 FROM DUAL", "parêntese"},
        {"SELECT 'abc FROM DUAL", "apóstrofo"},
    };
    for (const Case& c : cases) {
        try {
            sql::translate(c.sql);
            ADD_FAILURE() << "accepted: " << c.sql;
        } catch (const sql::TranslationError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.named)))
                << c.sql << " -> " << e.what();
        }
    }
    // parentheses nested past any statement's need are refused, not a stack overflow
    const auto nested = [](int depth) {
        return "SELECT " + QString("(").repeated(depth) + "1" + QString(")").repeated(depth) + " FROM DUAL";
    };
    EXPECT_NO_THROW(sql::translate(nested(150)));
    try {
        sql::translate(nested(20000));
        ADD_FAILURE() << "20,000 nested parentheses accepted";
    } catch (const sql::TranslationError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("aninhados demais")) << e.what();
    }
    // so are chains of operators that would nest as deeply once they become calls, on both targets
    const QString chain = "SELECT 1" + QString("/1").repeated(10000) + " FROM DUAL";
    for (const sql::Dialect dialect : {sql::Dialect::Sqlite, sql::Dialect::Postgres}) {
        EXPECT_NO_THROW(
            sql::translate("SELECT 1" + QString("/1").repeated(200) + " FROM DUAL", server::Catalog::suite(), dialect));
        try {
            sql::translate(chain, server::Catalog::suite(), dialect);
            ADD_FAILURE() << "10,000 divisions accepted";
        } catch (const sql::TranslationError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("expressão longa demais")) << e.what();
        }
    }
}

} // namespace
