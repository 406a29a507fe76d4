// The data-access layer over a real session of the substitute server.

#include "db/Query.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/sql/Translator.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace db;
using server::testing::SmallSuite;

namespace {

class QueryTest : public ::testing::Test
{
protected:
    SmallSuite suite;
    Database database;
    void SetUp() override { database.adopt(suite.db); }
    QString scalar(const QString& sql) { return server::testing::scalar(suite.db, sql); }
};

TEST_F(QueryTest, NamedParametersOneValuePerNameAnyCase)
{
    Query q(database);
    q.setSql(QStringList{
        " select codigo_empresa from ( ",
        "   select codigo_empresa from vorta_fis.filial where codigo_empresa_filial = :codigo_empresa ",
        "   union all ", "   select codigo_empresa from vorta_fis.empresa where codigo_empresa = :CODIGO_EMPRESA ",
        " ) where rownum = 1 "});
    EXPECT_EQ(q.paramNames(), QStringList{"CODIGO_EMPRESA"});
    q.param("Codigo_Empresa").value = 3.0;
    q.open();
    EXPECT_EQ(q.field("CODIGO_EMPRESA").asInteger(), 1); // 3 is a branch of company 1
    q.param("codigo_empresa").value = 4.0;
    q.open();
    EXPECT_EQ(q.field("codigo_empresa").asInteger(), 4);
    q.param("codigo_empresa").clear(); // NULL matches nothing
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.isPrepared()); // reopened without preparing again
}

TEST_F(QueryTest, NavigationAndTypedFields)
{
    Query q(database);
    q.setSql("SELECT ID_LANCAMENTO_CONTABIL, DATA, DOCUMENTO, DATA_CRIACAO, :DIA DIA, SYSDATE AGORA "
             "FROM VORTA_FIS.LANCAMENTO_CONTABIL ORDER BY 1");
    q.param("DIA").value = QDate(2025, 3, 5);
    q.open();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.field("DATA").value().type(), Value::Type::Date);
    EXPECT_EQ(q.field("DATA").asDateTime().date(), QDate(2025, 1, 10));
    EXPECT_EQ(q.field("DATA_CRIACAO").asString(), "10/01/2025 09:15:00");
    EXPECT_EQ(q.field("DIA").value().type(), Value::Type::Date); // a date parameter comes back a date
    EXPECT_EQ(q.field("AGORA").value().type(), Value::Type::Date);
    q.next();
    q.next();
    q.next();
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recNo(), 4);
    EXPECT_TRUE(q.field("DOCUMENTO").isNull());
    q.next();
    EXPECT_TRUE(q.eof());
    q.prior();
    EXPECT_EQ(q.recNo(), 3);
    q.last();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.field("ID_LANCAMENTO_CONTABIL").asInteger(), 4);
    EXPECT_THROW(q.field("NAO_EXISTE"), DatabaseError);
}

TEST_F(QueryTest, EditsStayInMemoryAndFiltersSelectRows)
{
    Query q(database);
    q.setSql("SELECT CONTA, 0 AS SALDO_FINAL, ROW_NUMBER() OVER (PARTITION BY SUBSTR(CLASSIFICACAO, 1, 1) "
             "ORDER BY CONTA) LINHA FROM VORTA_FIS.CONTA_CONTABIL ORDER BY CONTA");
    q.open();
    q.edit();
    q.field("SALDO_FINAL").setValue(1500.5);
    q.post();
    EXPECT_DOUBLE_EQ(q.field("SALDO_FINAL").asDouble(), 1500.5);
    q.next();
    EXPECT_THROW(q.field("SALDO_FINAL").setValue(1.0), DatabaseError); // not in edit mode
    q.setFilter("LINHA = 1");
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), 3); // one per first digit: 1, 2, 3
    QStringList accounts;
    for (q.first(); !q.eof(); q.next()) accounts << q.field("CONTA").asString();
    EXPECT_EQ(accounts, (QStringList{"1", "2", "3101"}));
    q.first();
    EXPECT_DOUBLE_EQ(q.field("SALDO_FINAL").asDouble(), 1500.5); // the edit survives filtering
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 8);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VORTA_FIS_CONTA_CONTABIL"), "8");
}

TEST_F(QueryTest, BadInputFailsClearlyAndChangesNothing)
{
    Query q(database);
    q.setSql("SELEC * FROM DUAL");
    EXPECT_THROW(q.open(), DatabaseError);
    q.setSql("SELECT * FROM VORTA_FIS.NAO_EXISTE");
    try {
        q.open();
        ADD_FAILURE();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("NAO_EXISTE")) << e.what();
    }
    // A block fails as one statement: the first delete is undone too.
    q.setSql(QStringList{"BEGIN", "DELETE VORTA_FIS.HISTORICO WHERE ID_HISTORICO = 1;",
                         "INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N);", "END;"});
    q.param("N").value = "abc";
    EXPECT_THROW(q.execute(), DatabaseError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VORTA_FIS_HISTORICO"), "2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VORTA_CLAUSULA_IN"), "0");
    // A text where a number is compared is read as one, or fails.
    q.setSql("select 0, '< Matriz >' from dual where :codigo_filial = 0");
    q.param("codigo_filial").value = "0";
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    q.param("codigo_filial").value = "x1";
    EXPECT_THROW(q.open(), DatabaseError);
}

// Read forward, a query holds only the rows near its cursor: a long result passes in the memory
// of a few blocks, steps back within the rows kept, refuses what it no longer holds, and reads
// again from the start for a second pass.
TEST_F(QueryTest, ReadForwardHoldsOnlyTheRowsNearTheCursor)
{
    server::exec(suite.db, "CREATE TABLE N (I, T); WITH RECURSIVE C(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM C "
                           "WHERE I < 200000) INSERT INTO N SELECT I, 'linha ' || I FROM C");
    Query all(database), ahead(database);
    for (Query* q : {&all, &ahead}) q->setSql("SELECT I, T FROM N WHERE I <= :ATE ORDER BY I");
    all.param("ATE").value = ahead.param("ATE").value = 200000.0;
    all.open();
    ahead.readForward(100);
    ahead.open();

    for (int pass = 0; pass < 2; ++pass) {
        int rows = 0;
        bool inOrder = true;
        size_t largest = 0;
        for (ahead.first(); !ahead.eof(); ahead.next()) {
            ++rows;
            inOrder = inOrder && ahead.field("I").asInteger() == rows
                      && ahead.field("T").asString() == QString("linha %1").arg(rows);
            largest = std::max(largest, ahead.memoryBytes());
        }
        EXPECT_EQ(rows, 200000) << "pass " << pass;
        EXPECT_TRUE(inOrder) << "pass " << pass;
        EXPECT_LT(largest * 4, all.memoryBytes()) << "pass " << pass;
        EXPECT_EQ(ahead.recNo(), 200000); // past the end the cursor stays on the last row
    }

    ahead.setRecNo(199950); // back, within the rows kept
    EXPECT_EQ(ahead.field("I").asInteger(), 199950);
    ahead.prior();
    EXPECT_EQ(ahead.field("I").asInteger(), 199949);
    EXPECT_THROW(ahead.setRecNo(10), DatabaseError);
    EXPECT_THROW(ahead.recordCount(), DatabaseError);
    ahead.setFilter("I = 1");
    EXPECT_THROW(ahead.setFiltered(true), DatabaseError);

    ahead.first(); // from the start again
    EXPECT_EQ(ahead.field("I").asInteger(), 1);
    ahead.setRecNo(30000); // forward, reading the rows on the way
    EXPECT_EQ(ahead.field("T").asString(), "linha 30000");

    // a failure while the rows are read ahead reaches the caller after the rows before it, and
    // every later step fails alike: the rows never just end
    Query failing(database);
    failing.setSql("SELECT TO_NUMBER(CASE WHEN I = 150000 THEN 'x' ELSE '1' END) V FROM N");
    failing.readForward(100);
    failing.open();
    int read = 1;
    const auto readAll = [&] {
        for (failing.next(); !failing.eof(); failing.next()) ++read;
    };
    EXPECT_THROW(readAll(), DatabaseError);
    EXPECT_EQ(read, 149999);
    EXPECT_THROW(failing.next(), DatabaseError);

    ahead.close();
    ahead.param("ATE").value = 0.0;
    ahead.open();
    EXPECT_TRUE(ahead.isEmpty());
    EXPECT_TRUE(ahead.eof());
    EXPECT_EQ(ahead.recNo(), 0);
}

// A running sum that follows the query's own order is added up as its rows are read, not in
// SQLite's windows; its values are the windows' to the last digit: exact cents, NULL amounts
// and NULL keys, a key stored as 1 and as 1.0, text read as a number, a partition with no
// amount. Where the rows read are not the rows the windows ran over, or the columns it needs
// do not come out once by their names, the windows stay.
TEST_F(QueryTest, RunningSumsReadAlongTheRowsAreTheWindowsValues)
{
    server::exec(suite.db, "CREATE TABLE M (G, H, D, V); INSERT INTO M VALUES (1, 'a', 1, 0.1), (1, 'a', 2, 0.2),"
                           "(1, 'a', 3, 0.3), (1.0, 'a', 4, NULL), (1, 'b', 5, '2,5'), (1, NULL, 6, 100),"
                           "(2, 'a', 7, NULL), (NULL, 'a', 8, 5), (NULL, NULL, 9, 7), (NULL, NULL, 10, -7.25),"
                           "(3, 'c', 11, 19.99), (3, 'c', 11, 19.99), (4, 'A', 12, 1)");
    const QString windows = "SUM(X.V) OVER (PARTITION BY X.G, X.H ORDER BY X.G, X.H, X.D ROWS UNBOUNDED PRECEDING) A,"
                            " SUM(X.V) OVER (PARTITION BY X.G ORDER BY X.G ROWS UNBOUNDED PRECEDING) B";
    const QString from = " FROM (SELECT * FROM M) X ORDER BY X.G, X.H, X.D";
    const auto read = [&](const QString& sql) {
        Query q(database);
        q.setSql(sql);
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int c = 0; c < q.fieldCount(); ++c) cells << q.valueAt(q.recNo() - 1, c).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    };
    struct Case
    {
        QString sql;
        int taken; // running sums the reader adds up
    } cases[] = {
        {"SELECT X.*, " + windows + from, 2},
        {"SELECT X.G, X.H, X.D, X.V, " + windows + ", 0 AS Z" + from, 2},
        {"SELECT DISTINCT X.G, X.H, X.V, " + windows + from, 0},
        {"SELECT X.*, X.V * 2 V, " + windows + from, 0},           // two columns named V
        {"SELECT X.*, 0 G, " + windows + from, 0},                 // the key G is not the column X.G
        {"SELECT X.G, X.H, X.D, X.V + 1 V, " + windows + from, 0}, // nor the amount V X.V
        {"SELECT X.*, " + windows + ", X.*" + from, 0},            // a column after it of no known place
        // an amount of three words that is no column, names in quotes, a collation
        {"SELECT X.*, SUM(K - D) OVER (PARTITION BY X.G ORDER BY X.G, X.D ROWS UNBOUNDED PRECEDING) S"
         " FROM (SELECT G, D, V, 100 K FROM M) X ORDER BY X.G, X.D",
         0},
        {"SELECT X.*, SUM(X.V) OVER (PARTITION BY X.G ORDER BY X.G, X.D ROWS UNBOUNDED PRECEDING) \"Saldo\"" + from, 0},
        {"SELECT X.*, 0 \"G\", " + windows + from, 0},
        {"SELECT X.*, SUM(X.D) OVER (PARTITION BY X.H ORDER BY X.H, X.D ROWS UNBOUNDED PRECEDING) S"
         " FROM (SELECT H COLLATE NOCASE H, D FROM M) X ORDER BY X.H, X.D",
         0},
    };
    for (const Case& c : cases) {
        const auto translation = server::sql::translate(c.sql);
        server::sql::RunningSums sums;
        translation.forSqlite[0].textForReader(sums);
        EXPECT_EQ(int(sums.columns.size()), c.taken) << c.sql.toStdString();
        // wrapped, the windows are SQLite's own (and the columns of one name renamed)
        EXPECT_EQ(read(c.sql), read("SELECT * FROM (" + c.sql + ")")) << c.sql.toStdString();
    }
    const QStringList rows = read(cases[1].sql); // G, H, D, V, A, B, Z
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows[2], "1|a|3|0.3|0.6|0.6|0");      // to the cent
    EXPECT_EQ(rows[4], "1|b|5|2,5|2.5|3.1|0");      // text read as a number; 1.0 and 1 in one partition
    EXPECT_EQ(rows[6], "2|a|7||||0");               // no amount: NULL
    EXPECT_EQ(rows[12], "||10|-7.25|-0.25|4.75|0"); // the NULL keys' partition, last
}

// The user's cancel may stop a statement inside one of the suite's routines, in the routine's
// own statement: the caller stops as cancelled, not with an error to show.
TEST_F(QueryTest, ACancelInsideARoutineStopsTheStatementAsCancelled)
{
    // stored balances enough for the routine's statement to be the one running when it comes
    server::exec(suite.db, "WITH RECURSIVE C(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM C WHERE I < 30000) "
                           "INSERT INTO VORTA_FIS_SALDO_CONTA_DIA (CODIGO_CONTA_CONTABIL, DATA, SALDO) "
                           "SELECT 4, '2024-06-01 00:00:00', 1 FROM C");
    Query q(database);
    q.setSql("SELECT VORTA_FIS.PKG_RAZAO_CONTABIL.SALDO_ANTERIOR(NULL, NULL, :DATA, NULL, NULL, NULL, NULL, NULL, "
             "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) S FROM DUAL");
    q.param("DATA").value = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    database.setProgress([] { return true; });
    EXPECT_THROW(q.open(), Cancelled);
    database.setProgress({});
    q.open(); // the session goes on
    EXPECT_GE(q.field("S").asDouble(), 30000);
}

// While a long statement lets the windows' events through, a statement they start on the same
// connection is refused, as on a server, and the long one goes on to its end.
TEST_F(QueryTest, AStatementStartedWhileTheConnectionAnswersIsRefused)
{
    server::exec(suite.db, "WITH RECURSIVE C(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM C WHERE I < 200000) "
                           "INSERT INTO VORTA_FIS_SALDO_CONTA_DIA (CODIGO_CONTA_CONTABIL, DATA, SALDO) "
                           "SELECT 4, '2024-06-01 00:00:00', 1 FROM C");
    QString refused;
    database.setProgress([&] {
        if (refused.isEmpty()) {
            try {
                Query nested(database);
                nested.setSql("SELECT COUNT(*) N FROM VORTA_FIS.EMPRESA");
                nested.open();
                refused = "ran";
            } catch (const DatabaseError& e) {
                refused = e.message();
            }
        }
        return false;
    });
    Query q(database);
    q.setSql("SELECT SUM(SALDO) S FROM VORTA_FIS.SALDO_CONTA_DIA");
    q.open();
    database.setProgress({});
    EXPECT_TRUE(refused.contains("ainda responde a outra consulta")) << refused.toStdString();
    EXPECT_GE(q.field("S").asDouble(), 200000);
}

TEST(DatabaseTest, OwnConnectionFromItsParametersRunsTheAfterConnectStep)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("suite.db");
    sqlite3* seed = server::openSession(path);
    SmallSuite::fill(seed);
    server::closeSession(seed);

    Database database;
    database.setParams({"SERVER NAME=" + path, "USER NAME=maria", "DEFAULT COMPANY=3"});
    QStringList steps;
    database.afterConnect = [&](Database& d) {
        Query q(d);
        q.setSql("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;");
        q.param("empresa").value = d.param("DEFAULT COMPANY").toDouble();
        q.execute();
        steps << "after-connect";
    };
    Query q(database);
    q.setSql("select VORTA.PKG_VORTA.Get_Empresa EMPRESA, USER \"USER\" from dual");
    q.open();
    EXPECT_EQ(steps, QStringList{"after-connect"});
    EXPECT_EQ(q.field("EMPRESA").asInteger(), 3);
    EXPECT_EQ(q.field("USER").asString(), "MARIA");
    database.close();
    EXPECT_FALSE(q.isOpen());

    // adopting a handle fires no connect step
    sqlite3* host = server::openSession(path);
    database.adopt(host);
    q.open();
    EXPECT_EQ(steps.size(), 1);
    database.close(); // detaches only: the host's handle still works
    EXPECT_EQ(server::testing::scalar(host, "SELECT COUNT(*) FROM DUAL"), "1");
    server::closeSession(host);
}

TEST(DatabaseTest, TwoConnectionsKeepTheirScratchListsApart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("suite.db");
    sqlite3* a = server::openSession(path);
    sqlite3* b = server::openSession(path);
    server::exec(a, "INSERT INTO VORTA_CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10)");
    server::exec(b, "INSERT INTO VORTA_CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 20), (1, 30)");
    EXPECT_EQ(server::testing::scalar(a, "SELECT GROUP_CONCAT(NUMERO) FROM VORTA_CLAUSULA_IN"), "10");
    EXPECT_EQ(server::testing::scalar(b, "SELECT GROUP_CONCAT(NUMERO) FROM VORTA_CLAUSULA_IN"), "20,30");
    server::closeSession(a);
    server::closeSession(b);
}

// A query read forward and left half-way holds the database as it was when it started; once
// closed, the connection writes again after another connection has written.
// Two sessions on one database file, the numbers 1 to `count` in its table N.
struct TwoSessionsOnAFile
{
    QTemporaryDir dir;
    sqlite3* a = server::openSession(dir.filePath("suite.db"));
    sqlite3* b = server::openSession(dir.filePath("suite.db"));
    explicit TwoSessionsOnAFile(int count)
    {
        server::exec(a, QString("CREATE TABLE N (I); WITH RECURSIVE C(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM "
                                "C WHERE I < %1) INSERT INTO N SELECT I FROM C")
                            .arg(count));
    }
    ~TwoSessionsOnAFile()
    {
        server::closeSession(a);
        server::closeSession(b);
    }
};

TEST(DatabaseTest, AQueryReadForwardEndsItsReadWhenClosed)
{
    TwoSessionsOnAFile files(100000);
    sqlite3 *a = files.a, *b = files.b;
    server::exec(a, "CREATE TABLE W (I)");
    {
        Database database;
        database.adopt(a);
        Query rows(database);
        rows.setSql("SELECT I FROM N");
        rows.readForward(100);
        rows.open(); // a few blocks read, the rest waiting
        server::exec(b, "INSERT INTO W VALUES (1)");
        EXPECT_THROW(server::exec(a, "INSERT INTO W VALUES (2)"), server::ServerError);
        rows.close();
        EXPECT_NO_THROW(server::exec(a, "INSERT INTO W VALUES (2)"));
    }
    EXPECT_EQ(server::testing::scalar(b, "SELECT GROUP_CONCAT(I) FROM W"), "1,2");
}

// Rows read in parts follow one another as one statement's would, from the view of the
// database the first part began with, whether a part ends inside a block, on its edge or
// holds no row at all.
TEST(DatabaseTest, AQueryReadInPartsReadsAsOneStatementFromOneView)
{
    TwoSessionsOnAFile files(20000);
    sqlite3 *a = files.a, *b = files.b;
    {
        Database database;
        database.adopt(a);
        Query rows(database);
        rows.setSql("SELECT I FROM N WHERE I BETWEEN :DE AND :ATE ORDER BY I");
        rows.readForward(std::numeric_limits<int>::max());
        for (int headEnd : {0, 10, 4096, 9000}) {
            const auto range = [](double from, double to) { return Query::PartValues{{"de", from}, {"ate", to}}; };
            rows.readInParts({range(1, headEnd), range(headEnd + 1, 1e9)});
            const int before = server::testing::scalar(a, "SELECT COUNT(*) FROM N").toInt();
            rows.open();
            // another user writes into both parts' ranges before the second begins
            server::exec(b, "INSERT INTO N VALUES (1), (100000)");
            int read = 0;
            bool inOrder = true;
            for (; !rows.eof(); rows.next()) inOrder = inOrder && rows.field("I").asInteger() == ++read;
            EXPECT_EQ(read, before) << "first part up to " << headEnd;
            EXPECT_TRUE(inOrder) << "first part up to " << headEnd;
            rows.setRecNo(headEnd + 1); // back across the parts' border
            rows.prior();
            EXPECT_EQ(rows.field("I").asInteger(), std::max(headEnd, 1));
            rows.close();
            server::exec(b, "DELETE FROM N WHERE I = 100000 OR ROWID > 20000");
        }
        // a part that fails as it begins fails every later step too: the rows never just end
        Query failing(database);
        failing.setSql("SELECT I + TO_NUMBER(:X) V FROM N WHERE I <= 100 ORDER BY I");
        failing.readForward(std::numeric_limits<int>::max());
        failing.readInParts({{{"x", "0"}}, {{"x", "abc"}}});
        failing.open();
        int read = 0;
        const auto readAll = [&] {
            for (; !failing.eof(); failing.next()) ++read;
        };
        EXPECT_THROW(readAll(), DatabaseError);
        EXPECT_EQ(read, 100);
        EXPECT_THROW(failing.next(), DatabaseError);
        failing.close();
        EXPECT_NO_THROW(server::exec(a, "INSERT INTO N VALUES (20001)")); // the view ends with the reading
    }
}

TEST(DatabaseTest, UnknownFolderIsAClearError)
{
    try {
        server::openSession("/nao/existe/suite.db");
        ADD_FAILURE();
    } catch (const server::ServerError& e) {
        EXPECT_TRUE(e.message().contains("/nao/existe")) << e.what();
    }
}

} // namespace
