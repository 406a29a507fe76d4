// A suite database file of the earlier schema, opened by this server: upgraded in place, its
// data kept.

#include "server/Schema.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/testing/SmallSuite.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using server::testing::scalar;

namespace {

// A file as version 2 wrote it: the suite's tables without the module's own.
void makeVersionTwo(sqlite3* db)
{
    for (const QString& table : server::tableNames())
        if (server::isModuleTable(table)) server::exec(db, "DROP TABLE " + table);
    server::exec(db, "PRAGMA user_version = 2");
}

// Every row of every table the file holds, as SQLite quotes its values (type and bytes).
QString everyRow(sqlite3* db)
{
    QString out;
    const QStringList tables =
        server::testing::scalar(db, "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_schema WHERE type = "
                                    "'table' ORDER BY name)")
            .split(' ');
    for (const QString& table : tables) {
        const QString columns =
            server::testing::scalar(db, "SELECT group_concat('quote(' || name || ')', ' || ''|'' || ') FROM "
                                        "pragma_table_info('"
                                            + table + "')");
        out += table + ":"
               + server::testing::scalar(db, "SELECT group_concat(r, char(10)) FROM (SELECT " + columns + " r FROM "
                                                 + table + " ORDER BY rowid)")
               + "\n";
    }
    return out;
}

} // namespace

TEST(Schema, AnEarlierFileIsUpgradedWithItsData)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("suite.db");
    sqlite3* db = server::openSession(path);
    server::testing::SmallSuite::fill(db);
    makeVersionTwo(db);
    // the first schema kept the stored balances, openings included, in the table itself
    server::exec(db, "DROP VIEW VORTA_FIS_SALDO_CONTA; ALTER TABLE VORTA_FIS_SALDO_CONTA_DIA RENAME TO "
                     "VORTA_FIS_SALDO_CONTA; PRAGMA user_version = 1");
    server::closeSession(db);

    db = server::openSession(path);
    EXPECT_EQ(scalar(db, "PRAGMA user_version"), QString::number(server::schemaVersion));
    // the opening balance of 1.000,00 stands before every period, whatever its day
    EXPECT_EQ(
        scalar(
            db,
            "SELECT CAST(SUM(SALDO) AS INTEGER) FROM VORTA_FIS_SALDO_CONTA WHERE ABERTURA = 1 AND DATA < '2024-01-01'"),
        "1000");
    EXPECT_EQ(scalar(db, "SELECT DATA FROM VORTA_FIS_SALDO_CONTA_DIA WHERE ABERTURA = 1"), "2024-12-31 00:00:00");
    server::closeSession(db);
}

TEST(Schema, AVersionTwoFileGainsTheModulesTablesAndKeepsEveryRow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("suite.db");
    sqlite3* db = server::openSession(path);
    server::testing::SmallSuite::fill(db);
    makeVersionTwo(db);
    const QString before = everyRow(db);
    ASSERT_TRUE(before.contains("'ALFA COMERCIO LTDA'"));
    server::closeSession(db);

    db = server::openSession(path);
    EXPECT_EQ(scalar(db, "PRAGMA user_version"), QString::number(server::schemaVersion));
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM sqlite_schema WHERE name LIKE 'LIVROS_%' AND type = 'table'"), "7");
    // the module's tables are new and empty; every row of the suite's is as it was
    QString after = everyRow(db);
    after.remove(QRegularExpression("LIVROS_\\w+:\\n"));
    EXPECT_EQ(after, before);
    server::closeSession(db);
}
