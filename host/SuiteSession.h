#pragma once

#include <QString>

struct sqlite3;

namespace host {

// A session on a suite database as the suite's host program opens one: the server session,
// the national settings of the suite (decimal comma, dd/mm/yyyy) and the chosen company.
class SuiteSession
{
public:
    // Throws server::ServerError when the file cannot be opened.
    SuiteSession(const QString& path, bool create, int company = 0, const QString& user = QString());
    ~SuiteSession();
    SuiteSession(const SuiteSession&) = delete;
    SuiteSession& operator=(const SuiteSession&) = delete;

    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db;
};

} // namespace host
