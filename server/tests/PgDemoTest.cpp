// The demo data written onto a PostgreSQL server: the same rows as in a file, in the suite's
// schemas, replaced whole by the next writing.

#include "server/SuiteServer.h"
#include "server/demo/DemoData.h"
#include "server/pg/PgExec.h"
#include "server/pg/PgSchema.h"
#include "server/pg/PgSession.h"
#include "server/testing/SmallSuite.h"
#include "server/testing/ThrowawayPostgres.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace server;
using server::testing::scalar;

namespace {

QString serverScalar(pg_conn* c, const QString& sql)
{
    return pg::rows(c, sql).value(0).value(0);
}

TEST(PgDemo, TheServerHoldsTheSameRowsAsTheFile)
{
    demo::DemoOptions options;
    options.items = 3000;
    QTemporaryDir dir;
    demo::writeDemoDatabase(dir.filePath("demo.db"), options);
    const QString uri = server::testing::ThrowawayPostgres::instance().freshDatabase();
    demo::writeDemoDatabase(uri, options);

    sqlite3* file = openSession(dir.filePath("demo.db"));
    pg_conn* server = pg::openSession(uri);
    EXPECT_TRUE(pg::isSuiteDatabase(server));
    for (const pg::ServerTable& t : pg::serverTables()) {
        if (t.name.startsWith("pg_temp.")) continue;
        EXPECT_EQ(serverScalar(server, "SELECT count(*) FROM " + t.name),
                  scalar(file, "SELECT COUNT(*) FROM " + t.flatName))
            << t.name.toStdString();
    }
    struct Check
    {
        QString server, file;
    } checks[] = {
        // money to the cent, per kind of item
        {"SELECT string_agg(tipo || (sum * 100)::bigint, ' ' ORDER BY tipo) FROM (SELECT tipo, sum(valor) sum FROM "
         "vorta_fis.item_lancamento_contabil GROUP BY tipo) s",
         "SELECT GROUP_CONCAT(TIPO || S, ' ') FROM (SELECT TIPO, CAST(ROUND(SUM(VALOR) * 100) AS INTEGER) S FROM "
         "VORTA_FIS_ITEM_LANCAMENTO_CONTABIL GROUP BY TIPO ORDER BY TIPO)"},
        {"SELECT (sum(saldo) * 100)::bigint FROM vorta_fis.saldo_conta WHERE abertura = 1",
         "SELECT CAST(ROUND(SUM(SALDO) * 100) AS INTEGER) FROM VORTA_FIS_SALDO_CONTA WHERE ABERTURA = 1"},
        // dates, texts with accents, images
        {"SELECT to_char(max(data), 'YYYY-MM-DD HH24:MI:SS') FROM vorta_fis.lancamento_contabil",
         "SELECT MAX(DATA) FROM VORTA_FIS_LANCAMENTO_CONTABIL"},
        {"SELECT string_agg(razao_social, '|' ORDER BY codigo_empresa) FROM vorta_fis.empresa",
         "SELECT GROUP_CONCAT(RAZAO_SOCIAL, '|') FROM (SELECT RAZAO_SOCIAL FROM VORTA_FIS_EMPRESA ORDER BY "
         "CODIGO_EMPRESA)"},
        {"SELECT md5(logotipo) FROM vorta_fis.empresa WHERE logotipo IS NOT NULL ORDER BY codigo_empresa LIMIT 1",
         "SELECT LOWER(HEX(LOGOTIPO)) FROM VORTA_FIS_EMPRESA WHERE LOGOTIPO IS NOT NULL ORDER BY CODIGO_EMPRESA LIMIT 1"},
    };
    for (const Check& c : checks) {
        QString expected = scalar(file, c.file);
        if (c.server.contains("md5"))
            expected =
                QCryptographicHash::hash(QByteArray::fromHex(expected.toLatin1()), QCryptographicHash::Md5).toHex();
        EXPECT_FALSE(expected.isEmpty()) << c.file.toStdString();
        EXPECT_EQ(serverScalar(server, c.server), expected) << c.server.toStdString();
    }

    // written again, smaller: the previous data is replaced, not added to
    options.items = 500;
    demo::writeDemoDatabase(uri, options);
    EXPECT_EQ(serverScalar(server, "SELECT count(*) <= 500 + 5 FROM vorta_fis.item_lancamento_contabil"), "t");
    pg::closeSession(server);
    closeSession(file);
}

// A server of version 2 (the suite's schemas without the module's own, a number's text written
// in PL/pgSQL) opened by a session: upgraded in place, its rows kept.
TEST(PgDemo, AnEarlierServerGainsTheModulesTablesWhenASessionOpens)
{
    demo::DemoOptions options;
    options.items = 300;
    const QString uri = server::testing::ThrowawayPostgres::instance().freshDatabase();
    demo::writeDemoDatabase(uri, options);
    pg_conn* server = pg::openSession(uri);
    pg::exec(server, "DROP SCHEMA livros CASCADE; UPDATE vorta.livros_esquema SET versao = 2");
    pg::exec(server, "CREATE OR REPLACE FUNCTION ora.text(n numeric) RETURNS text LANGUAGE plpgsql STABLE STRICT AS "
                     "$$ BEGIN RETURN n::text; END $$; CREATE OR REPLACE FUNCTION ora.to_char(n numeric, format text) "
                     "RETURNS text LANGUAGE plpgsql STABLE AS $$ BEGIN RETURN to_char(n, format) || '!'; END $$");
    const QString numberText =
        "SELECT string_agg(l.lanname, ',' ORDER BY p.proname) || ':' || ora.text(1234.50) || ':' || ora.text(-7.0) || "
        "':' || ora.to_char(7, '000') FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang "
        "WHERE p.oid IN ('ora.text(numeric)'::regprocedure, 'ora.to_char(numeric, text)'::regprocedure)";
    EXPECT_EQ(serverScalar(server, numberText), "plpgsql,plpgsql:1234.50:-7.0: 007!");
    const QString items =
        serverScalar(server, "SELECT count(*) || '/' || sum(valor) FROM vorta_fis.item_lancamento_contabil");
    EXPECT_FALSE(pg::isSuiteDatabase(server));

    pg::ServerSession* session = pg::openServerSession(uri, "TESTE");
    pg::closeServerSession(session);
    EXPECT_TRUE(pg::isSuiteDatabase(server));
    EXPECT_EQ(serverScalar(server, "SELECT count(*) FROM pg_tables WHERE schemaname = 'livros'"), "7");
    EXPECT_EQ(serverScalar(server, numberText), "sql,sql:1234.5:-7: 007");
    EXPECT_EQ(serverScalar(server, "SELECT count(*) || '/' || sum(valor) FROM vorta_fis.item_lancamento_contabil"),
              items);
    pg::closeSession(server);
}

} // namespace
