/*
 * Ties each SQLite connection to its Session through one process-wide table that the constructor
 * fills and the destructor clears, so code holding only the handle can reach the session and the
 * prepared statements it keeps by SQL text.
 */
#include "server/Session.h"

#include "server/SqlExec.h"

#include <sqlite3.h>

namespace server {

namespace {
QHash<sqlite3*, Session*>& registry()
{
    static QHash<sqlite3*, Session*> sessions;
    return sessions;
}
} // namespace

Session::Session(sqlite3* db, QString user) : m_db(db), m_user(std::move(user))
{
    registry().insert(db, this);
}

Session::~Session()
{
    finalizeStatements();
    registry().remove(m_db);
}

sqlite3_stmt* Session::statement(const QString& sql)
{
    sqlite3_stmt* stmt = m_statements.value(sql);
    if (stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return stmt;
    }
    if (sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        throw ServerError(lastError(m_db));
    m_statements.insert(sql, stmt);
    return stmt;
}

quint64 Session::dataVersion() const
{
    unsigned int fileVersion = 0;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_DATA_VERSION, &fileVersion);
    // Rows this connection changes count at once, even before a commit moves the file's version.
    // The shift leaves the low 40 bits to that count.
    return (quint64(fileVersion) << 40) ^ quint64(sqlite3_total_changes64(m_db));
}

void Session::finalizeStatements()
{
    for (sqlite3_stmt* s : std::as_const(m_statements)) sqlite3_finalize(s);
    m_statements.clear();
}

Session* Session::of(sqlite3* db)
{
    return registry().value(db);
}

} // namespace server
