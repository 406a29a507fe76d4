// Oracle's built-in functions as the suite's SQL relies on them, under the suite's national
// settings (decimal comma) unless a case says otherwise.

#include "OracleRunner.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/testing/SmallSuite.h"

#include <gtest/gtest.h>

using namespace server;
using namespace server::testing;

namespace {

struct Case
{
    const char* expression;
    const char* expected; // "NULL" for NULL
};

// Each expression selected from DUAL.
const Case cases[] = {
    // an empty text is NULL
    {"CASE WHEN TRIM('   ') IS NULL THEN 'nulo' END", "nulo"},
    {"LENGTH('')", "NULL"},
    {"NVL('', 'x')", "x"},
    {"REPLACE('a.b.c', '.', '')", "abc"},
    {"REPLACE('abc', 'b')", "ac"},
    {"SUBSTR('abc', 4)", "NULL"},
    // DECODE matches NULL with NULL and defaults to NULL
    {"DECODE(NULL, NULL, 'nulo', 'outro')", "nulo"},
    {"DECODE('C', 'D', 1)", "NULL"},
    {"DECODE(2, 1, 'um', 2, 'dois', 'outro')", "dois"},
    // sign position first, then the digits
    {"TO_CHAR(1101, '000000000')", " 000001101"},
    {"TO_CHAR(7, '09')", " 07"},
    {"TO_CHAR(12, '09')", " 12"},
    {"TO_CHAR(-5, '09')", "-05"},
    {"TO_CHAR(1234.5, 'FM9G990D00')", "1.234,50"},
    {"TO_CHAR(123, '99')", "###"},
    {"TO_CHAR(1101)", "1101"},
    {"TO_CHAR(TO_DATE('05/03/2024'), 'DD/MM/YYYY HH24:MI')", "05/03/2024 00:00"},
    // numbers concatenate as Oracle writes them
    {"1101 || ''", "1101"},
    {"1101.0 || ''", "1101"},
    {"1.5 || ''", "1,5"},
    {"0.25 || ''", ",25"},
    {"TO_NUMBER('1,0102003') * 10", "10.102003"},
    {"TO_NUMBER('  12 ')", "12"},
    {"SUBSTR('1.01.02.003', 2, LENGTH('1.01.02.003') - 1)", ".01.02.003"},
    {"SUBSTR('abcdef', -2)", "ef"},
    {"SUBSTR('abcdef', 0, 2)", "ab"},
    // characters counted, not bytes: "ação" is six bytes
    {"SUBSTR('ação', 1, 4)", "ação"},
    {"SUBSTR('ação', 1, 3)", "açã"},
    {"SUBSTR('ação', 0, 6)", "ação"},
    {"SUBSTR('abc', 1, 2)", "ab"},
    {"SUBSTR('abc', 2, 9)", "bc"},
    {"TRIM('abc') || REPLACE('abc', 'x', NULL) || RTRIM(' a ')", "abcabc a"},
    // the same number in two formats in one statement, and a whole number beside a text
    {"TO_CHAR(7, '09') || TO_CHAR(7, '000') || TO_CHAR(7, '09') || TO_CHAR(7.5, '09')", " 07 007 07 08"},
    {"1101 || ' - ' || -5 || 2.50", "1101 - -52,5"},
    {"INSTR('a.b.c', '.')", "2"},
    {"INSTR('a.b.c', '.', 1, 2)", "4"},
    {"INSTR('a.b.c', '.', -1)", "4"},
    {"INSTR('abc', 'x')", "0"},
    {"UPPER('ação')", "AÇÃO"},
    {"LOWER('ÁGUA')", "água"},
    {"LENGTH(CHR(10))", "1"},
    {"LPAD('7', 3, '0')", "007"},
    {"TRUNC(12.789, 1)", "12.7"},
    // a date cut to its month, quarter, year, week (from Sunday) and ISO week (from Monday)
    {"TRUNC(TO_DATE('15/03/2025'), 'MM')", "2025-03-01 00:00:00"},
    {"TRUNC(TO_DATE('15/05/2025'), 'Q')", "2025-04-01 00:00:00"},
    {"TRUNC(TO_DATE('15/03/2025'), 'YYYY')", "2025-01-01 00:00:00"},
    {"TRUNC(TO_DATE('12/03/2025'), 'D')", "2025-03-09 00:00:00"},
    {"TRUNC(TO_DATE('12/03/2025'), 'IW')", "2025-03-10 00:00:00"},
    {"TRUNC(TO_DATE('01/01/2027'), 'IYYY')", "2025-12-29 00:00:00"}, // its ISO year is 2026's
    // MOD by zero is the number itself; the remainder takes the sign of the number
    {"MOD(5, 0)", "5"},
    {"MOD(-7, 3)", "-1"},
    {"MOD(7, -3)", "1"},
};

// Sums of amounts are exact, as Oracle's decimal NUMBER makes them.
TEST(OracleFunctions, SumsAreExactToTheCent)
{
    SmallSuite suite;
    const char* tenths = "(SELECT 0.1 V FROM DUAL UNION ALL SELECT 0.2 FROM DUAL UNION ALL SELECT -0.3 FROM DUAL)";
    EXPECT_EQ(oracleScalar(suite.db, QString("SELECT SUM(V) FROM %1").arg(tenths)), "0.0");
    EXPECT_EQ(oracleScalar(suite.db, QString("SELECT SUM(V) OVER (ORDER BY V ROWS UNBOUNDED PRECEDING) FROM %1 "
                                             "ORDER BY V DESC")
                                         .arg(tenths)),
              "0.0");
    EXPECT_EQ(oracleScalar(suite.db, "SELECT SUM(X) FROM (SELECT 322989146.36 X FROM DUAL UNION ALL "
                                     "SELECT -0.36 FROM DUAL UNION ALL SELECT 0.000000000001 FROM DUAL)"),
              "322989146.0");
    // whole cents and amounts too large to be read as cents, and a sum past what cents in a
    // double hold exactly
    EXPECT_EQ(oracleScalar(suite.db, "SELECT SUM(X) FROM (SELECT 1099511627775.99 X FROM DUAL UNION ALL "
                                     "SELECT 0.01 FROM DUAL UNION ALL SELECT 2199023255552.07 FROM DUAL)"),
              "3298534883328.07");
    EXPECT_EQ(oracleScalar(suite.db, "SELECT SUM(X) - 140737488355328 FROM (SELECT 140737488355328.25 X FROM DUAL "
                                     "UNION ALL SELECT 0.5 FROM DUAL)"),
              "0.75");
    EXPECT_EQ(oracleScalar(suite.db, "SELECT SUM(VALOR) FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL WHERE TIPO = 'D'"),
              "450.5");
    EXPECT_EQ(oracleScalar(suite.db, "SELECT SUM(1) || '/' || COUNT(*) FROM DUAL WHERE 1 = 0"), "/0");
}

// A difference of two sums is exact too: in binary 11181660.77 - 10266849.9 is
// 914810.86999999895, which a balance brought forward then carries into the written figure.
TEST(OracleFunctions, SumsAndDifferencesAreDecimal)
{
    SmallSuite suite;
    const Case exact[] = {
        {"(TO_NUMBER('11181660,77') - TO_NUMBER('10266849,9')) * 1000000000", "914810870000000.0"},
        {"(NVL(SUM(V), 0) - 0.1 + 0.2) * 1000000000000000000", "3.0e+17"},
        {"0.3 - 0.1 - 0.2", "0.0"},
        {"7 - 2 + 1", "6"},                                  // whole numbers stay whole
        {"9223372036854775807 + 1", "9.22337203685478e+18"}, // past 64 bits, a real as SQLite gives
        {"1.5 - NULL", "NULL"},
        {"TO_DATE('10/01/2026') - 1", "2026-01-09 00:00:00"},
        {"1 + TO_DATE('31/12/2025')", "2026-01-01 00:00:00"},
        {"TO_DATE('10/01/2026') - TO_DATE('01/01/2026')", "9"},
    };
    for (const Case& c : exact) {
        const QString sql = QString("SELECT %1 FROM (SELECT 0.1 V FROM DUAL UNION ALL SELECT 0.1 FROM DUAL)")
                                .arg(QString::fromUtf8(c.expression));
        const bool aggregate = QByteArray(c.expression).contains("SUM(");
        try {
            EXPECT_EQ(oracleScalar(suite.db, aggregate ? sql : QString("SELECT %1 FROM DUAL").arg(c.expression)),
                      QString::fromUtf8(c.expected))
                << c.expression;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.expression << ": " << e.what();
        }
    }
}

TEST(OracleFunctions, BehaveAsInOracle)
{
    SmallSuite suite;
    for (const Case& c : cases) {
        QString sql = QString("SELECT %1 FROM DUAL").arg(c.expression);
        try {
            EXPECT_EQ(oracleScalar(suite.db, sql), QString::fromUtf8(c.expected)) << c.expression;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.expression << ": " << e.what();
        }
    }
}

// What Oracle refuses is refused, never answered with a value of its own.
TEST(OracleFunctions, RefuseWhatOracleRefuses)
{
    SmallSuite suite;
    const Case refused[] = {
        {"TRUNC(TO_DATE('15/03/2025'), 'ZZ')", "ORA-01821"},
        {"1E100 / 1E-100", "ORA-01426"},
        {"1 / 0", "ORA-01476"},
    };
    for (const Case& c : refused) {
        try {
            oracleScalar(suite.db, QString("SELECT %1 FROM DUAL").arg(c.expression));
            ADD_FAILURE() << "answered: " << c.expression;
        } catch (const ServerError& e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << c.expression << ": " << e.what();
        }
    }
}

TEST(OracleFunctions, NumbersReadWithTheSessionsDecimalMark)
{
    SessionOptions options;
    options.user = "T";
    sqlite3* db = openSession(":memory:", options);
    // Before the national settings the decimal mark is the point, and a comma fails.
    EXPECT_EQ(oracleScalar(db, "SELECT TO_NUMBER('1.5') * 2 FROM DUAL"), "3.0");
    EXPECT_THROW(oracleScalar(db, "SELECT TO_NUMBER('1,5') FROM DUAL"), ServerError);
    oracleExec(db, "BEGIN VORTA.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(oracleScalar(db, "SELECT TO_NUMBER('1,5') * 2 FROM DUAL"), "3.0");
    try {
        oracleScalar(db, "SELECT TO_NUMBER('1.5') FROM DUAL");
        ADD_FAILURE() << "1.5 read under a decimal comma";
    } catch (const ServerError& e) {
        EXPECT_TRUE(e.message().contains("ORA-01722")) << e.what();
    }
    // a bind value compared with a number is read as one
    EXPECT_EQ(oracleScalar(db, "SELECT 1 FROM DUAL WHERE :c = 0", {{"c", "0"}}), "1");
    EXPECT_THROW(oracleScalar(db, "SELECT 1 FROM DUAL WHERE :c = 0", {{"c", "abc"}}), ServerError);
    closeSession(db);
}

} // namespace
