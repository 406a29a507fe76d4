/*
 * Opens either a PostgreSQL session or a database file, depending on the form of the name, then
 * runs the suite's own session setup on it. One of the two pointers is set, and handle() returns
 * that one.
 */
#include "host/SuiteSession.h"
#include "base/ScopeExit.h"

#include "db/Database.h"
#include "db/Query.h"
#include "server/SuiteServer.h"
#include "server/pg/PgSession.h"

namespace host {

SuiteSession::SuiteSession(const QString& database, bool create, int company, const QString& user)
{
    if (server::pg::isServerUri(database)) {
        m_server = server::pg::openServerSession(database, user);
    } else {
        server::SessionOptions options;
        options.create = create;
        options.user = user;
        m_db = server::openSession(database, options);
    }
    // The setup below can throw, and then the destructor does not run; this guard closes what was
    // opened.
    auto closeAgain = base::onFailure([this] {
        server::closeSession(m_db);
        server::pg::closeServerSession(m_server);
    });
    db::Database connection;
    connection.adoptHostHandle(handle());
    db::Query q(connection);
    q.setSql("BEGIN VORTA.SET_NLS_PARAMETERS; END;");
    q.execute();
    // Zero or less leaves the company unset.
    if (company > 0) {
        q.setSql("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;");
        q.param("empresa").value = company;
        q.execute();
    }
}

SuiteSession::~SuiteSession()
{
    server::closeSession(m_db);
    server::pg::closeServerSession(m_server);
}

void* SuiteSession::handle() const
{
    return m_server ? static_cast<void*>(m_server) : static_cast<void*>(m_db);
}

} // namespace host
