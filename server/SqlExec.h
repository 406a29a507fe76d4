#pragma once

#include <QString>
#include <stdexcept>

struct sqlite3;
struct sqlite3_mutex;

namespace server {

// A failure reported by the database: its message is the server's own (what Oracle would
// say, or SQLite's text), for the module to show or translate.
class ServerError : public std::runtime_error
{
public:
    explicit ServerError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Runs statements that return no rows (already in SQLite's dialect).
void exec(sqlite3* db, const QString& sql);

// The connection's last error text. Read it under a ConnectionLock taken before the call that
// failed when another thread may use the connection (a book's rows read ahead).
QString lastError(sqlite3* db);

// Holds the connection's own mutex for a scope: calls in it and the error they leave are this
// thread's alone. The mutex is recursive; SQLite takes it again inside each call.
class ConnectionLock
{
public:
    explicit ConnectionLock(sqlite3* db);
    ~ConnectionLock();
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    sqlite3_mutex* m_mutex;
};

} // namespace server
