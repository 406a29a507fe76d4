/*
 * Runs prepared statements of the embedded SQLite database for the data-access layer. The
 * constructor compiles the text once; read and execute then both go through bindAll, which rewinds
 * the statement and binds a fresh set of parameters. read leaves the stepping to a RowReader,
 * while execute steps to the end itself. The one sqlite3_stmt is shared by them all, so a new
 * start ends a read still under way.
 */
#include "db/SqliteStatement.h"

#include "db/Connection.h"
#include "server/Session.h"

#include "db/DatabaseError.h"
#include "db/RowReader.h"
#include "server/SqlExec.h"

#include <cmath>
#include <sqlite3.h>

namespace db {

namespace {

void bindValue(sqlite3_stmt* stmt, int i, const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null:
        sqlite3_bind_null(stmt, i);
        break;
    case Value::Type::Number: {
        // Whole numbers below 9e15 in magnitude go as integers: 3.0 is bound as 3, which SQLite
        // turns into the text 3 and not 3.0.
        double d = v.toDouble();
        if (d == double(static_cast<long long>(d)) && std::abs(d) < 9e15)
            sqlite3_bind_int64(stmt, i, static_cast<long long>(d));
        else sqlite3_bind_double(stmt, i, d);
        break;
    }
    case Value::Type::Text: {
        QByteArray utf8 = v.toString().toUtf8();
        if (utf8.isEmpty()) sqlite3_bind_null(stmt, i); // an empty text is NULL
        else sqlite3_bind_text(stmt, i, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        break;
    }
    case Value::Type::Date: {
        // Year first, so that comparing the texts orders them by time; milliseconds are dropped.
        QByteArray iso = v.toDateTime().toString("yyyy-MM-dd HH:mm:ss").toUtf8();
        sqlite3_bind_text(stmt, i, iso.constData(), iso.size(), SQLITE_TRANSIENT);
        break;
    }
    case Value::Type::Blob: {
        QByteArray bytes = v.toBytes();
        sqlite3_bind_blob(stmt, i, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        break;
    }
    }
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3* handle, const server::sql::SqliteText& sql) : m_handle(handle)
{
    // Fills m_sums with the running sums left to the reader, which read hands on later.
    const QByteArray utf8 = sql.textForReader(m_sums).toUtf8();
    const char* tail = nullptr;
    server::ConnectionLock lock(handle);
    if (sqlite3_prepare_v3(handle, utf8.constData(), utf8.size(), SQLITE_PREPARE_PERSISTENT, &m_stmt, &tail)
        != SQLITE_OK)
        throw DatabaseError(server::lastError(handle));
    // a second command after the first would never run: refused rather than dropped
    if (tail && !QByteArray(tail).replace(';', ' ').trimmed().isEmpty()) {
        // The destructor does not run when the constructor throws, so the statement is freed here.
        sqlite3_finalize(m_stmt);
        throw DatabaseError(QString::fromUtf8("O texto SQL tem mais de um comando; execute um de cada vez."));
    }
    // SQLite reports success with a null statement for an empty text or one of comments alone.
    if (!m_stmt) throw DatabaseError(QString::fromUtf8("O texto SQL não tem comando."));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

bool SqliteStatement::returnsRows() const
{
    return sqlite3_column_count(m_stmt) > 0;
}

void SqliteStatement::bindAll(const ParamLookup& params)
{
    // started by the windows' events while this connection's answer to another is awaited
    if (const server::Session* session = server::Session::of(m_handle);
        session && session->answeringThread == std::this_thread::get_id())
        refuseWhileAnswering();
    // SQLite refuses to bind on a statement that is under way, and a reset alone keeps the old
    // values: without the clearing, a parameter now lacking a value would repeat its last one.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(m_stmt, i);
        if (!name) continue;
        // Skips the prefix character: :dia is looked up as DIA. A name not found stays NULL.
        if (const Value* v = params(QString::fromUtf8(name + 1).toUpper())) bindValue(m_stmt, i, *v);
    }
}

std::unique_ptr<RowSource> SqliteStatement::read(const ParamLookup& params, std::function<void(int)> fetched, bool)
{
    bindAll(params);
    return std::make_unique<RowReader>(m_stmt, std::move(fetched), m_sums);
}

int SqliteStatement::execute(const ParamLookup& params)
{
    bindAll(params);
    server::ConnectionLock lock(m_handle);
    int rc;
    // Rows the statement may yield are discarded; stepping on is what brings it to its end.
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) {
        // Taken before the reset, since later calls on the handle may replace the message.
        QString message = server::lastError(m_handle);
        sqlite3_reset(m_stmt);
        if (rc == SQLITE_INTERRUPT) throw Cancelled();
        throw DatabaseError(message);
    }
    const int changed = sqlite3_changes(m_handle);
    sqlite3_reset(m_stmt);
    return changed;
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
}

} // namespace db
