#pragma once

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "server/SqlExec.h"
#include "server/pg/PgSession.h"

#include <libpq-fe.h>
#include <mutex>

namespace db {

// The server session's connection for one use: its lock taken, refused while this thread
// awaits another answer on it, and the clean-ups left for later run first.
class PgConnectionUse
{
public:
    explicit PgConnectionUse(server::pg::ServerSession* session) : m_session(session), m_lock(session->mutex)
    {
        refuseWhileAnswering(session);
        try {
            server::pg::reconnectIfLost(session); // the next action after the server came back works
        } catch (const server::ServerError& e) {
            throw DatabaseError(e.message());
        }
        while (!session->deferred.isEmpty()) PQclear(PQexec(session->connection, session->deferred.takeFirst()));
    }
    pg_conn* connection() const { return m_session->connection; }

    // Throws when this thread awaits another answer on the session (its lock held).
    static void refuseWhileAnswering(const server::pg::ServerSession* session)
    {
        if (session->answering) db::refuseWhileAnswering();
    }

    // A clean-up of the server's: now, or once the answer awaited is in.
    static void cleanUp(server::pg::ServerSession* session, const QByteArray& command)
    {
        std::lock_guard lock(session->mutex);
        if (session->answering) session->deferred << command;
        else PQclear(PQexec(session->connection, command.constData()));
    }

private:
    server::pg::ServerSession* m_session;
    std::lock_guard<std::recursive_mutex> m_lock;
};

// Marks the session as awaiting an answer for a scope.
class PgAnswering
{
public:
    explicit PgAnswering(server::pg::ServerSession* session) : m_session(session) { session->answering = true; }
    ~PgAnswering() { m_session->answering = false; }
    PgAnswering(const PgAnswering&) = delete;
    PgAnswering& operator=(const PgAnswering&) = delete;

private:
    server::pg::ServerSession* m_session;
};

} // namespace db
