#pragma once

#include <QString>
#include <stdexcept>

struct sqlite3;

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

// The connection's last error text.
QString lastError(sqlite3* db);

} // namespace server
