#pragma once

#include <QString>

struct sqlite3;
namespace server::pg {
struct ServerSession;
}

namespace host {

// A session on a suite database as the suite's host program opens one: the server session,
// the national settings of the suite (decimal comma, dd/mm/yyyy) and the chosen company. The
// database is a file, or the suite's PostgreSQL server named by a connection URI.
class SuiteSession
{
public:
    // Throws server::ServerError when the database cannot be opened.
    SuiteSession(const QString& database, bool create, int company = 0, const QString& user = QString());
    ~SuiteSession();
    SuiteSession(const SuiteSession&) = delete;
    SuiteSession& operator=(const SuiteSession&) = delete;

    // What the host hands to the module.
    void* handle() const;
    // The database file's connection; nullptr on a server.
    sqlite3* file() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    server::pg::ServerSession* m_server = nullptr;
};

} // namespace host
