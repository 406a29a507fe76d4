// A connection on a session of the suite's PostgreSQL server.

#include "db/Connection.h"

#include "db/DatabaseError.h"
#include "db/PgConnectionUse.h"
#include "db/PgStatement.h"
#include "server/pg/PgExec.h"
#include "server/pg/PgSession.h"
#include "server/sql/Translator.h"

#include <libpq-fe.h>

namespace db {

namespace {

class ServerConnection : public Connection
{
public:
    ServerConnection(server::pg::ServerSession* session, bool adopted) : m_session(session), m_adopted(adopted) {}
    ~ServerConnection() override
    {
        if (!m_adopted) server::pg::closeServerSession(m_session);
    }

    std::vector<std::unique_ptr<Statement>> prepare(const QString& oracleSql,
                                                    const std::function<bool()>& cancelRequested) override
    {
        server::sql::Translation translation;
        try {
            translation = server::sql::translateCached(oracleSql, server::sql::Dialect::Postgres);
        } catch (const std::exception& e) {
            throw DatabaseError(QString::fromUtf8(e.what()));
        }
        std::vector<std::unique_ptr<Statement>> statements;
        for (const server::sql::PostgresText& p : translation.forPostgres)
            statements.push_back(std::make_unique<PgStatement>(m_session, p.text, p.parameters, cancelRequested));
        return statements;
    }

    std::shared_ptr<void> holdReadView() override
    {
        throw DatabaseError("Leitura em partes com uma só visão do banco: só num arquivo de banco de dados.");
    }

    void run(const char* command) override
    {
        PgConnectionUse use(m_session);
        PGresult* r = PQexec(use.connection(), command);
        const ExecStatusType status = PQresultStatus(r);
        const QString message = r ? server::pg::errorOf(r) : server::pg::errorOf(m_session->connection);
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const bool lockTimeout = state && QByteArray(state) == "55P03";
        // the server answers the COMMIT of a failed transaction with a rollback, not an error
        const bool rolledBack = qstrcmp(command, "COMMIT") == 0 && qstrcmp(PQcmdStatus(r), "ROLLBACK") == 0;
        PQclear(r);
        m_session->inTransaction = PQtransactionStatus(use.connection()) != PQTRANS_IDLE; // should the connection fall
        if (rolledBack)
            throw DatabaseError(QString::fromUtf8("A transação falhou antes do fim e foi desfeita: nada foi gravado."));
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        if (lockTimeout) throw lockedByAnotherUser();
        throw DatabaseError(message);
    }

    bool inTransaction() override
    {
        std::lock_guard lock(m_session->mutex); // a book's rows may be being read on another thread
        return PQtransactionStatus(m_session->connection) != PQTRANS_IDLE;
    }

    void beginWrite() override
    {
        // One writer of the suite's books at a time, as on the file: the lock is the server's
        // and ends with the transaction; another user's is waited for as long as on the file.
        run("BEGIN");
        try {
            run("SET LOCAL lock_timeout = '10s'");
            run("SELECT pg_advisory_xact_lock(8363)");
        } catch (...) {
            rollback();
            throw;
        }
    }

    void commit() override
    {
        try {
            run("COMMIT");
        } catch (...) {
            rollback();
            throw;
        }
    }

    void rollback() noexcept override
    {
        std::lock_guard lock(m_session->mutex);
        if (m_session->answering) return;
        if (PQtransactionStatus(m_session->connection) != PQTRANS_IDLE)
            PQclear(PQexec(m_session->connection, "ROLLBACK"));
        m_session->inTransaction = false; // nothing of it is left to lose
    }

    bool isOwnFile(const QString&) override { return false; } // a book is never written into a server

    // The statements ask for their cancel themselves (PgStatement), through prepare's function.
    void setProgress(std::function<bool()>) override {}

private:
    server::pg::ServerSession* m_session;
    bool m_adopted;
};

} // namespace

std::unique_ptr<Connection> serverConnection(server::pg::ServerSession* session, bool adopted)
{
    return std::make_unique<ServerConnection>(session, adopted);
}

void refuseWhileAnswering()
{
    throw DatabaseError(QString::fromUtf8("O banco de dados ainda responde a outra consulta desta sessão: aguarde ela "
                                          "terminar e tente de novo."));
}

} // namespace db
