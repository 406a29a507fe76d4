// The module's Oracle SQL on both servers: every statement of the books and of their searches
// runs on the file and on PostgreSQL, and a table of the cases a translation most easily gets
// wrong gives the same rows on both.

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/pg/PgCopy.h"
#include "server/pg/PgExec.h"
#include "server/pg/PgSession.h"
#include "server/sql/Translator.h"
#include "server/testing/SmallSuite.h"
#include "server/testing/ThrowawayPostgres.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Tables of the outer-join and hierarchy cases, in both dialects' words.
const char* const extraTables = "CREATE TABLE P (ID numeric, NOME varchar(10));"
                                "INSERT INTO P VALUES (1, 'um'), (2, 'dois'), (3, 'tres');"
                                "CREATE TABLE Q (ID numeric, P_ID numeric, V varchar(10));"
                                "INSERT INTO Q VALUES (10, 1, 'q1'), (20, 2, 'q2');"
                                "CREATE TABLE R (ID numeric, Q_ID numeric, W varchar(10));"
                                "INSERT INTO R VALUES (100, 10, 'r1');"
                                "CREATE TABLE CICLO (ID numeric, PAI numeric);"
                                "INSERT INTO CICLO VALUES (1, 2), (2, 1), (3, 2), (4, 3)";

class ServerDialectTest : public ::testing::Test
{
protected:
    server::testing::SmallSuite suite; // the file, its session with the suite's settings
    server::pg::ServerSession* session = nullptr;
    db::Database file, server;
    QString uri;

    void SetUp() override
    {
        uri = server::testing::ThrowawayPostgres::instance().freshDatabase();
        pg_conn* loader = server::pg::openSession(uri);
        server::pg::copySuiteDatabase(suite.db, loader);
        server::pg::exec(loader, extraTables);
        server::pg::closeSession(loader);
        server::exec(suite.db, extraTables);
        session = server::pg::openServerSession(uri, "TESTE");
        file.adopt(suite.db);
        server.adopt(session);
        db::Query settings(server);
        settings.setSql("BEGIN VORTA.SET_NLS_PARAMETERS; VORTA.PKG_VORTA.SET_EMPRESA(1); END;");
        settings.execute();
    }
    void TearDown() override
    {
        file.close();
        server.close();
        server::pg::closeServerSession(session);
    }

    // The column names and rows of an Oracle text on one connection, "a|b" each, values as the
    // module reads them.
    // `keptBehind`: read forward, as a book reads its rows
    static QStringList rows(db::Database& on, const QString& sql, const QList<std::pair<QString, db::Value>>& params,
                            int keptBehind = 0)
    {
        db::Query q(on);
        q.setSql(sql);
        q.readForward(keptBehind);
        for (const auto& [name, value] : params) q.param(name).value = value;
        QStringList out;
        if (!q.returnsRows()) {
            out << QString::number(q.execute());
            return out;
        }
        q.open();
        QStringList names; // as the windows show them
        for (int c = 0; c < q.fieldCount(); ++c) names << q.fieldName(c);
        out << names.join('|');
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (int c = 0; c < q.fieldCount(); ++c)
                row << (q.field(c).isNull() ? QString("NULL") : q.field(c).value().toString());
            out << row.join('|');
        }
        return out;
    }
    void expectSame(const QString& sql, const QList<std::pair<QString, db::Value>>& params = {})
    {
        QStringList fromFile, fromServer;
        try {
            fromFile = rows(file, sql, params);
        } catch (const std::exception& e) {
            fromFile = {QString("erro: ") + e.what()};
        }
        try {
            fromServer = rows(server, sql, params);
        } catch (const std::exception& e) {
            fromServer = {QString("erro: ") + e.what()};
        }
        // an expression's column without an alias is named by each server in its own words
        if (!fromFile.isEmpty() && !fromServer.isEmpty() && !fromFile[0].startsWith("erro: ")) {
            QStringList fileNames = fromFile[0].split('|'), serverNames = fromServer[0].split('|');
            static const QRegularExpression plainName("^\\w+$", QRegularExpression::UseUnicodePropertiesOption);
            for (qsizetype c = 0; c < fileNames.size() && c < serverNames.size(); ++c)
                if (!plainName.match(fileNames[c]).hasMatch()) fileNames[c] = serverNames[c] = "*";
            fromFile[0] = fileNames.join('|'), fromServer[0] = serverNames.join('|');
        }
        EXPECT_EQ(fromServer, fromFile) << sql.toStdString();
    }
};

TEST_F(ServerDialectTest, TrickyCasesGiveTheSameRowsOnBothServers)
{
    // outer-join chains in every FROM order, conditions either way round
    QStringList tables{"P", "Q", "R"};
    do {
        for (const char* where : {"P.ID = Q.P_ID(+) AND Q.ID = R.Q_ID(+)", "R.Q_ID(+) = Q.ID AND Q.P_ID(+) = P.ID"})
            expectSame(QString("SELECT P.ID, Q.V, R.W FROM %1 WHERE %2 ORDER BY P.ID").arg(tables.join(", "), where));
    } while (std::next_permutation(tables.begin(), tables.end()));
    const char* const cases[] = {
        "SELECT P.ID, Q.V FROM P, Q WHERE P.ID = Q.P_ID(+) AND Q.V(+) = 'q2' ORDER BY P.ID",
        "SELECT P.ID, Q.V FROM P, Q WHERE P.ID = Q.P_ID(+) AND Q.V IS NULL ORDER BY P.ID",
        // hierarchies, with a cycle in the parent links
        "SELECT ID FROM CICLO START WITH ID = 1 CONNECT BY PRIOR ID = PAI ORDER BY ID",
        "SELECT ID, PAI FROM CICLO START WITH ID = 4 CONNECT BY PRIOR PAI = ID ORDER BY ID",
        // ROWNUM with and without an ORDER BY below it
        "SELECT * FROM (SELECT ID FROM P ORDER BY ID DESC) WHERE ROWNUM <= 2",
        "SELECT COUNT(*) FROM P WHERE ROWNUM <= 2",
        // DECODE matches NULL with NULL; NVL keeps the first argument's type
        "SELECT DECODE(NULL, NULL, 'nulo', 'outro'), DECODE(Q.V, 'q1', 1, NULL, 0, 2) FROM P, Q "
        "WHERE P.ID = Q.P_ID(+) ORDER BY P.ID",
        "SELECT NVL(Q.V, 0), NVL(Q.ID, 0) FROM P, Q WHERE P.ID = Q.P_ID(+) ORDER BY P.ID",
        // the empty text is NULL, in literals and in results
        "SELECT NVL('', 'vazio'), CASE WHEN TRIM('   ') IS NULL THEN 1 ELSE 0 END, LENGTH(''), "
        "CASE WHEN SUBSTR('abc', 5) IS NULL THEN 1 ELSE 0 END, REPLACE('aa', 'a') FROM DUAL",
        // numbers written as Oracle writes them, division and concatenation as Oracle does them
        "SELECT 1.50 || 'x', 0.5 || '', -0.25 || '', 10 / 4, 1 + 2 || 3, TO_CHAR(7, '000000000') FROM DUAL",
        "SELECT 0 || '', -7.00 || '', 999999999999999 || '', 1E15 || '', "
        "-0.000123456789012345678 || '', TO_CHAR(5, '') FROM DUAL",
        "SELECT TO_CHAR(1234.5, '9G999D99'), TO_NUMBER('1.234,5' ) FROM DUAL",
        "SELECT SUBSTR('contábil', 2, 3), SUBSTR(1234.5, 1, 3), SUBSTR('abc', 5, 1), "
        "SUBSTR(NULL, 1, 2), SUBSTR('abc', 1.5, 2) FROM DUAL",
        "SELECT SUBSTR('contábil', -3), SUBSTR('contábil', 0, 3), INSTR('a.b.c', '.', 1, 2), LPAD('7', 3, '0'), "
        "TRUNC(TO_DATE('15/03/2025')) FROM DUAL",
        "SELECT TO_CHAR(TO_DATE('15/03/2025'), 'DD-MON-RR'), TO_DATE('04/11/2018', 'DD/MM/YYYY') FROM DUAL",
        // dates cut to a unit, MOD and overflows as Oracle answers them
        "SELECT TRUNC(TO_DATE('15/03/2025'), 'MM'), TRUNC(TO_DATE('15/03/2025'), 'Q'), TRUNC(TO_DATE('15/03/2025'), "
        "'YYYY'), TRUNC(TO_DATE('15/03/2025'), 'D'), TRUNC(TO_DATE('15/03/2025'), 'IW'), TRUNC(TO_DATE('15/03/2025'), "
        "'IYYY') FROM DUAL",
        "SELECT MOD(5, 0), MOD(-7, 3), MOD(7, -3), MOD(7.5, 2), MOD(NULL, 2) FROM DUAL",
        "SELECT TRUNC(TO_DATE('15/03/2025'), 'ZZ') FROM DUAL",
        "SELECT 1E100 / 1E-100 FROM DUAL",
        // the suite's routines and table function
        "SELECT I.ID_ITEM_LANCAMENTO, VORTA_FIS.PKG_LANCAMENTO_CONTABIL.CONTRA_PARTIDA(I.ID_LANCAMENTO_CONTABIL, "
        "I.ID_ITEM_LANCAMENTO) FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I ORDER BY 1",
        "SELECT L.ID_LANCAMENTO_CONTABIL, NVL(PPL.USUARIO, L.USUARIO_CRIACAO) FROM VORTA_FIS.LANCAMENTO_CONTABIL L, "
        "TABLE(VORTA_FIS.PKG_INTEGRACAO_CONTABIL.PPL_HIST_LANCAMENTO_CONTABIL(L.ID_INTEGRACAO_CONTABIL)) PPL "
        "WHERE L.ID_LANCAMENTO_CONTABIL = PPL.ID_LANCAMENTO_CONTABIL(+) ORDER BY 1",
        "SELECT VORTA.PKG_VORTA.GET_EMPRESA, USER FROM DUAL",
    };
    for (const char* sql : cases) expectSame(sql);
    // binds: an empty text is NULL, dates and numbers compare as what they are
    expectSame("SELECT CASE WHEN :T IS NULL THEN 'nulo' END FROM DUAL", {{"T", db::Value(QString())}});
    expectSame("SELECT :N + 0, :M + 0 FROM DUAL",
               {{"N", db::Value(12345678901234.56)}, {"M", db::Value(1234567890123456.0)}});
    expectSame(
        "SELECT COUNT(*), SUM(VALOR) FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I, VORTA_FIS.LANCAMENTO_CONTABIL L "
        "WHERE I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL AND L.DATA BETWEEN :A AND :B AND I.VALOR > :V",
        {{"A", db::Value(QDate(2025, 1, 10))}, {"B", db::Value(QDate(2025, 1, 31))}, {"V", db::Value(60.0)}});
}

// The server computes the counterparts of a query's items all at once, the file item by item:
// the same texts for every shape of query the rewrite meets or must stay away from, as the data
// changes under them.
TEST_F(ServerDialectTest, CounterpartsAreTheRoutinesOnBothServers)
{
    const QString call = "VORTA_FIS.PKG_LANCAMENTO_CONTABIL.CONTRA_PARTIDA%1(I.ID_LANCAMENTO_CONTABIL, "
                         "I.ID_ITEM_LANCAMENTO)";
    const QString account = call.arg(""), costObject = call.arg("_OBJ_CUSTO");
    const QString columns =
        "SELECT I.ID_ITEM_LANCAMENTO, SUBSTR(" + account + ", 1, 100) CONTA, " + costObject + " OBJETO ";
    const QString entries = columns
                            + "FROM VORTA_FIS.LANCAMENTO_CONTABIL L, VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I "
                              "WHERE L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL ";
    const QString all = columns + "FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I ORDER BY 1";
    const QString period = entries + "AND L.DATA BETWEEN :A AND :B AND L.CODIGO_EMPRESA = :E ORDER BY 1";
    const QStringList shapes{
        all,
        period,
        // an OR: no condition holds for every row read
        entries
            + "AND L.ORIGEM = 'I' OR I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL AND L.ORIGEM = 'C' "
              "ORDER BY 1",
        // a text with two spaces, copied as it is
        entries + "AND L.DOCUMENTO = 'NF  100' ORDER BY 1",
        // grouped, and called inside a subquery: left to the routine
        "SELECT " + account + " C, COUNT(*) N FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I GROUP BY " + account
            + " ORDER BY 1",
        "SELECT I.ID_ITEM_LANCAMENTO, (SELECT " + account
            + " FROM DUAL) C FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I "
              "ORDER BY 1",
    };
    const QList<std::pair<QString, db::Value>> january{
        {"A", db::Value(QDate(2025, 1, 1))}, {"B", db::Value(QDate(2025, 1, 31))}, {"E", db::Value(1.0)}};
    // the rewrite is there to be compared, not a call per item
    EXPECT_FALSE(server::sql::translate(period, server::Catalog::suite(), server::sql::Dialect::Postgres)
                     .forPostgres[0]
                     .text.contains("contra_partida"));
    // each change kept for the next: entry 2 has one debit against two credits
    const std::pair<const char*, QStringList> changes[] = {
        {"UPDATE VORTA_FIS.LANCAMENTO_CONTABIL SET DOCUMENTO = 'NF  100' WHERE ID_LANCAMENTO_CONTABIL = 2",
         {"21|DIVERSOS|DIVERSOS", "12|1101|11", "31|1102|NULL", "41|3101|20"}},
        // one of the two credits left out: the other one is the counterpart
        {"INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, 2101)", {"21|1101|11", "22|1102|10"}},
        // an item whose account is not in the chart counts on no side
        {"INSERT INTO VORTA_FIS.ITEM_LANCAMENTO_CONTABIL VALUES (33, 3, 99, NULL, NULL, '.', NULL, 1, 'C', NULL)",
         {"31|1102|NULL"}},
        // an item neither debit nor credit is the other side of both
        {"INSERT INTO VORTA_FIS.ITEM_LANCAMENTO_CONTABIL VALUES (34, 3, 8, NULL, 20, '.', NULL, 1, 'X', NULL)",
         {"31|DIVERSOS|DIVERSOS", "34|DIVERSOS|DIVERSOS"}},
    };
    for (const auto& [change, seen] : changes) {
        for (db::Database* on : {&file, &server}) rows(*on, change, {});
        const QStringList everyItem = rows(file, all, {});
        for (const QString& row : seen)
            EXPECT_TRUE(everyItem.contains(row))
                << change << ": " << row.toStdString() << " in " << everyItem.join(" ").toStdString();
        for (const QString& shape : shapes) expectSame(shape, shape == period ? january : decltype(january){});
    }
}

// Two users' scratch lists on one server stay apart: each session has its own.
TEST_F(ServerDialectTest, TwoSessionsKeepTheirScratchListsApart)
{
    server::pg::ServerSession* other = server::pg::openServerSession(uri, "BRUNO");
    db::Database second;
    second.adopt(other);
    const auto fill = [](db::Database& on, const QList<int>& branches) {
        db::Query q(on);
        q.setSql("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N)");
        for (int b : branches) {
            q.param("N").value = b;
            q.execute();
        }
    };
    fill(server, {0, 1});
    fill(second, {2});
    const QString list = "SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO";
    EXPECT_EQ(rows(server, list, {}), (QStringList{"NUMERO", "0", "1"}));
    EXPECT_EQ(rows(second, list, {}), (QStringList{"NUMERO", "2"}));
    second.close();
    server::pg::closeServerSession(other);
}

// A book's rows stream on a second connection of the session, which reads the session as it is
// at each start: its login, company and scratch lists. A second read meanwhile, or one inside a
// transaction (whose writes only the session's own connection sees), reads on that connection.
TEST_F(ServerDialectTest, RowsReadForwardSeeTheSessionAsItIs)
{
    const auto fill = [this](int branch) {
        db::Query q(server);
        q.setSql("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N)");
        q.param("N").value = branch;
        q.execute();
    };
    const QString list = "SELECT NUMERO || '/' || USER || '/' || VORTA.PKG_VORTA.GET_EMPRESA V FROM VORTA.CLAUSULA_IN "
                         "WHERE CHAVE = 1 ORDER BY NUMERO";
    fill(0);
    fill(1);
    EXPECT_EQ(rows(server, list, {}, 10), (QStringList{"V", "0/TESTE/1", "1/TESTE/1"}));
    fill(2);
    EXPECT_EQ(rows(server, list, {}, 10), (QStringList{"V", "0/TESTE/1", "1/TESTE/1", "2/TESTE/1"}));

    // a read on the second connection: a cursor inside a transaction, which the session's own
    // connection never holds between statements
    pg_conn* observer = server::pg::openSession(uri);
    const auto streaming = [observer] {
        return server::pg::rows(observer, "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND query LIKE 'FETCH FORWARD%' AND state <> 'idle'")
            .value(0)
            .value(0);
    };
    db::Query failed(server); // a read that fails at its start and is kept gives the connection back
    failed.setSql("SELECT 1 / 0 FROM DUAL");
    failed.readForward(10);
    EXPECT_THROW(failed.open(), db::DatabaseError);
    db::Query open(server);
    open.setSql("SELECT I.ID_ITEM_LANCAMENTO FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I, "
                "VORTA_FIS.ITEM_LANCAMENTO_CONTABIL J, VORTA_FIS.ITEM_LANCAMENTO_CONTABIL K, "
                "VORTA_FIS.ITEM_LANCAMENTO_CONTABIL L, VORTA_FIS.ITEM_LANCAMENTO_CONTABIL M ORDER BY 1");
    open.readForward(10);
    open.open(); // 9 items: 59,049 rows, read a few thousand ahead of the caller
    EXPECT_EQ(streaming(), "1");
    EXPECT_EQ(rows(server, list, {}, 10).size(), 4); // beside it, on the session's own connection
    open.close();

    server.beginWrite();
    rows(server, "INSERT INTO P VALUES (4, 'quatro')", {});
    EXPECT_EQ(rows(server, "SELECT NOME FROM P WHERE ID = 4", {}, 10), (QStringList{"NOME", "quatro"}));
    server.rollback();
    EXPECT_EQ(rows(server, "SELECT NOME FROM P WHERE ID = 4", {}, 10), (QStringList{"NOME"}));
    server::pg::closeSession(observer);
}

// A long statement on the server stops when the user cancels, as on the file. A statement that
// the windows' events start while the answer is awaited is refused, not let into the answer.
TEST_F(ServerDialectTest, ALongStatementStopsWhenTheUserCancels)
{
    int ticks = 0;
    QString nested;
    server.setProgress([&] {
        if (++ticks == 1) {
            try {
                rows(server, "SELECT COUNT(*) FROM VORTA_FIS.EMPRESA", {});
            } catch (const db::DatabaseError& e) {
                nested = e.message();
            }
        }
        return ticks > 2;
    });
    QStringList items;
    for (char t = 'A'; t <= 'H'; ++t) items << QString("VORTA_FIS.ITEM_LANCAMENTO_CONTABIL %1").arg(t);
    for (int keptBehind : {0, 10}) { // read whole, and read forward as a book reads
        db::Query q(server);
        q.setSql("SELECT COUNT(*) FROM " + items.join(", ")); // 9 items, eight times over: 43 million rows
        q.readForward(keptBehind);
        ticks = 0;
        nested.clear();
        EXPECT_THROW(q.open(), db::Cancelled);
        EXPECT_TRUE(nested.contains("ainda responde a outra consulta")) << keptBehind << nested.toStdString();
    }
    server.setProgress(nullptr);
    EXPECT_EQ(rows(server, "SELECT COUNT(*) FROM VORTA_FIS.EMPRESA", {}).size(), 2); // the session goes on
}

// The server stopped at once and started again: the statement that meets the fallen connection
// fails with a message that says so, and the next action after the server is back opens the
// connection again with the session as it was (its national settings, its company, its login),
// without restarting anything.
TEST_F(ServerDialectTest, TheNextActionAfterTheServerCameBackWorks)
{
    const QString look = "SELECT TO_CHAR(1234.5, 'FM9G990D00') || '/' || USER || '/' || VORTA.PKG_VORTA.GET_EMPRESA "
                         "V FROM DUAL";
    const QStringList before = rows(server, look, {});
    EXPECT_EQ(before, (QStringList{"V", "1.234,50/TESTE/1"}));
    EXPECT_EQ(rows(server, look, {}, 10), before); // the second connection falls with the first
    server::testing::ThrowawayPostgres& pg = server::testing::ThrowawayPostgres::instance();
    pg.stopAtOnce();
    for (const char* said : {"caiu", "não pôde ser refeita"}) { // fallen, then still away
        try {
            rows(server, look, {});
            ADD_FAILURE() << "read from a stopped server";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(said))) << e.message().toStdString();
        }
    }
    pg.start();
    EXPECT_EQ(rows(server, look, {}), before);
    EXPECT_EQ(rows(server, look, {}, 10), before);
    EXPECT_EQ(rows(server, "SELECT COUNT(*) N FROM VORTA.CLAUSULA_IN", {}), (QStringList{"N", "0"}));
}

// Every text of the books and of their searches runs on both, with its parameters unset.
TEST_F(ServerDialectTest, EveryStatementOfTheBooksRunsOnBoth)
{
    int statements = 0;
    for (const char* folder : {"ledger/sql", "journal/sql"}) {
        const QDir dir(QString(LIVROS_SOURCE_DIR) + '/' + folder);
        for (const QString& name : dir.entryList({"*.sql"})) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // a search names its company in the text, as the window writes it in
            expectSame(QString::fromUtf8(f.readAll()).replace("&EMPRESA", "1"));
            ++statements;
        }
    }
    EXPECT_GT(statements, 30);
}

} // namespace
