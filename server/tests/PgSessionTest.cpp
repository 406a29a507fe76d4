// Connections to the suite's PostgreSQL server, on a throwaway server of the test's own.

#include "server/pg/PgSession.h"
#include "server/SqlExec.h"
#include "server/testing/ThrowawayPostgres.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace server;

namespace {

QString single(pg_conn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    const QString value = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return value;
}

TEST(PgSession, OpensASessionThatReadsDecimalsDatesAndAccentsAsTheModuleExpects)
{
    const QString uri = server::testing::ThrowawayPostgres::instance().freshDatabase();
    pg_conn* c = pg::openSession(uri);
    EXPECT_EQ(single(c, "SELECT 0.1::numeric + 0.2 - 0.3"), "0.0"); // exact, where doubles leave 5.55e-17
    EXPECT_EQ(single(c, "SELECT 12345678901234.56::numeric * 100"), "1234567890123456.00");
    EXPECT_EQ(single(c, "SELECT DATE '2025-03-05' + 1"), "2025-03-06");
    EXPECT_EQ(single(c, "SELECT 'Razão ' || 'Contábil'"), "Razão Contábil");
    pg::closeSession(c);
}

TEST(PgSession, RefusesWhatIsNotAServerAndNeverShowsThePassword)
{
    EXPECT_TRUE(pg::isServerUri("postgresql:///livros?host=/tmp"));
    EXPECT_TRUE(pg::isServerUri("POSTGRES://u@h/db"));
    EXPECT_FALSE(pg::isServerUri("out/demo.db"));
    EXPECT_EQ(pg::displayUri("postgresql://ana:s3gr3d0@host/livros"), "postgresql://ana:***@host/livros");
    EXPECT_EQ(pg::displayUri("postgresql:///livros?host=/run/pg&password=s3gr3d0&user=ana"),
              "postgresql:///livros?host=/run/pg&password=***&user=ana");
    EXPECT_EQ(pg::withoutPassword("postgresql://ana:s3gr3d0@host/livros"), "postgresql://ana@host/livros");
    EXPECT_EQ(pg::withoutPassword("postgresql:///livros?host=/run/pg&password=s3gr3d0&user=ana"),
              "postgresql:///livros?host=/run/pg&user=ana");
    EXPECT_EQ(pg::withoutPassword("postgresql:///livros?password=s3gr3d0"), "postgresql:///livros");
    EXPECT_EQ(pg::withoutPassword("postgresql://ana:s3gr3d0@h1:5432,h2:5432/livros"),
              "postgresql://ana@h1:5432,h2:5432/livros");

    struct Case
    {
        QString uri, expected;
    } cases[] = {
        {"out/demo.db", "Não é o endereço de um servidor PostgreSQL: out/demo.db"},
        {"postgresql://ana:s3gr3d0@/livros?host=/nonexistent/socket",
         "Não foi possível conectar ao servidor postgresql://ana:***@/livros?host=/nonexistent/socket: "},
        {"postgresql:///livros?host=/nonexistent/socket&password=s3gr3d0",
         "Não foi possível conectar ao servidor postgresql:///livros?host=/nonexistent/socket&password=***: "},
    };
    for (const Case& c : cases) {
        try {
            pg::closeSession(pg::openSession(c.uri));
            ADD_FAILURE() << "opened " << c.uri.toStdString();
        } catch (const ServerError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(c.expected)) << e.what();
            EXPECT_FALSE(message.contains("s3gr3d0")) << e.what();
        }
    }

    // A password with an "@" or a "/" is read by the library as part of the host or the port:
    // no piece of it shows in what it says, and the common causes are said in Portuguese.
    struct Odd
    {
        const char *uri, *said;
    } odd[] = {
        {"postgresql://ana:Wr@ngPw@127.0.0.1/livros", "o nome do servidor não foi encontrado"},
        {"postgresql://ana:Wr/ngPw@127.0.0.1/livros", "o endereço do servidor não é válido"},
        {"postgresql://ana:s3gr3d0@/livros?host=/nonexistent/socket", "não há servidor atendendo nesse soquete"},
    };
    for (const Odd& o : odd) {
        try {
            pg::closeSession(pg::openSession(o.uri));
            ADD_FAILURE() << "opened " << o.uri;
        } catch (const ServerError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(QString::fromUtf8(o.said))) << e.what();
            for (const char* piece : {"Wr", "ngPw", "s3gr3d0"}) EXPECT_FALSE(message.contains(piece)) << e.what();
        }
    }
}

TEST(PgSession, NamesAMissingDatabaseInItsMessage)
{
    const QString uri = server::testing::ThrowawayPostgres::instance().uri("nao_existe");
    try {
        pg::closeSession(pg::openSession(uri));
        ADD_FAILURE() << "opened a database that does not exist";
    } catch (const ServerError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("\"nao_existe\" does not exist")) << e.what();
    }
}

} // namespace
