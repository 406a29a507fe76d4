// A suite database file of the earlier schema, opened by this server: upgraded in place, its
// data kept.

#include "server/Schema.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/testing/SmallSuite.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using server::testing::scalar;

TEST(Schema, AnEarlierFileIsUpgradedWithItsData)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("suite.db");
    sqlite3* db = server::openSession(path);
    server::testing::SmallSuite::fill(db);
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
