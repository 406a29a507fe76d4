/*
 * Loads table rows through PostgreSQL's COPY text format, either from a SQLite database or from
 * another server connection. A copy has three steps: startCopy puts the connection in copy mode,
 * putCopyData sends the buffered text, and endCopy closes the stream and reads the outcome. Until
 * endCopy the connection takes no ordinary command, so a copy broken off midway must be ended
 * before a ROLLBACK can run. Failures surface as ServerError.
 */
#include "server/pg/PgCopy.h"

#include "base/ScopeExit.h"
#include "server/SqlExec.h"
#include "server/pg/PgExec.h"
#include "server/pg/PgSchema.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <string>

namespace server::pg {

namespace {

// A value in COPY's text format: backslash, tab and line ends escaped, NULL as \N.
void appendText(std::string& out, const unsigned char* text, int size)
{
    // An empty text adds nothing, which COPY reads as an empty string and not as NULL.
    for (int i = 0; i < size; ++i) {
        const char c = char(text[i]);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// Writes two digits per byte, high half first: bytes 0A FF give \\x0aff in the buffer, which COPY
// reads as \x0aff. A size of 0 leaves the bare prefix, an empty bytea and not NULL.
void appendBytes(std::string& out, const unsigned char* bytes, int size)
{
    static const char hex[] = "0123456789abcdef";
    out += "\\\\x"; // bytea's hex form, its backslash escaped for COPY
    for (int i = 0; i < size; ++i) {
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
}

void putCopyData(pg_conn* to, std::string& buffer)
{
    if (!buffer.empty() && PQputCopyData(to, buffer.data(), int(buffer.size())) != 1) throw ServerError(errorOf(to));
    buffer.clear();
}

// The results of a COPY that ended: a failure thrown, unless the copy was given up.
void takeResults(pg_conn* connection, bool givenUp)
{
    // The connection stays busy until PQgetResult returns null. The message is copied out before
    // PQclear frees the result.
    for (PGresult* r; (r = PQgetResult(connection)) != nullptr;) {
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString message = ok ? QString() : errorOf(r);
        PQclear(r);
        if (!ok && !givenUp) throw ServerError(message);
    }
}

// A null failure ends the data normally; a text makes the server reject the COPY, so the error
// that follows is expected and not thrown.
void endCopy(pg_conn* to, const char* failure)
{
    if (PQputCopyEnd(to, failure) != 1) throw ServerError(errorOf(to));
    takeResults(to, failure != nullptr);
}

void startCopy(pg_conn* connection, const QString& copy, ExecStatusType expected)
{
    PGresult* started = PQexec(connection, copy.toUtf8().constData());
    const bool ok = PQresultStatus(started) == expected;
    const QString message = ok ? QString() : errorOf(started);
    PQclear(started);
    if (!ok) throw ServerError(message);
}

// Values match columns by position: SELECT * must return them in the order of table.columns.
// `copied` is the running total over the tables so far, returned with this table's rows added.
long long copyTable(sqlite3* from, pg_conn* to, const ServerTable& table, long long copied,
                    const std::function<void(long long)>& progress)
{
    sqlite3_stmt* stmt = nullptr;
    const QString select = QString("SELECT * FROM %1").arg(table.flatName);
    if (sqlite3_prepare_v2(from, select.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw ServerError(lastError(from));
    auto finalize = base::onExit([stmt] { sqlite3_finalize(stmt); });

    startCopy(to, QString("COPY %1 (%2) FROM STDIN").arg(table.name, table.columns.join(", ")), PGRES_COPY_IN);
    // Set only once COPY has begun, so that an exception takes the connection out of copy mode.
    // Its own errors are swallowed to let the first one through.
    auto abandon = base::onFailure([to] {
        try {
            endCopy(to, "cópia interrompida");
        } catch (...) {}
    });

    std::string buffer;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (c) buffer += '\t';
            // Chosen per value, since SQLite lets one column hold different types from row to row.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                buffer += "\\N";
                break;
            case SQLITE_BLOB:
                appendBytes(buffer, static_cast<const unsigned char*>(sqlite3_column_blob(stmt, c)),
                            sqlite3_column_bytes(stmt, c));
                break;
            case SQLITE_FLOAT: {
                // its text is the shortest decimal that reads back as it (amounts are whole
                // cents); a whole number loses its ".0", which numeric would keep as a scale
                const unsigned char* text = sqlite3_column_text(stmt, c);
                int size = sqlite3_column_bytes(stmt, c);
                // "12.0" is sent as "12", while "12.5" and "1.0e+20" stay whole.
                if (size > 2 && text[size - 2] == '.' && text[size - 1] == '0') size -= 2;
                appendText(buffer, text, size);
                break;
            }
            default:
                appendText(buffer, sqlite3_column_text(stmt, c), sqlite3_column_bytes(stmt, c));
            }
        }
        buffer += '\n';
        // Flushed past 1 MiB, checked after a whole row, so memory use doesn't grow with the
        // table.
        if (buffer.size() > (1 << 20)) putCopyData(to, buffer);
        if (++copied % 100000 == 0 && progress) progress(copied);
    }
    // The loop also ends on a read error, which must not pass for the end of the table.
    if (rc != SQLITE_DONE) throw ServerError(lastError(from));
    putCopyData(to, buffer);
    endCopy(to, nullptr);
    return copied;
}

} // namespace

void copySuiteDatabase(sqlite3* from, pg_conn* to, const std::function<void(long long)>& progress)
{
    exec(to, "BEGIN");
    auto rollback = base::onFailure([to] {
        try {
            exec(to, "ROLLBACK");
        } catch (...) {}
    });
    createSchema(to);
    long long copied = 0;
    for (const ServerTable& table : serverTables())
        if (!table.name.startsWith("pg_temp.")) copied = copyTable(from, to, table, copied, progress);
    createIndexesAndViews(to);
    exec(to, "COMMIT");
    exec(to, "ANALYZE");
    if (progress) progress(copied);
}

void copySessionTables(pg_conn* from, pg_conn* to)
{
    for (const ServerTable& table : serverTables()) {
        if (!table.name.startsWith("pg_temp.")) continue;
        startCopy(from, "COPY " + table.name + " TO STDOUT", PGRES_COPY_OUT);
        std::string rows;
        char* block = nullptr;
        int size = 0;
        // Waits for the next row; -1 means the data ended and -2 that it failed. libpq allocates
        // each block.
        while ((size = PQgetCopyData(from, &block, 0)) > 0) {
            rows.append(block, size_t(size));
            PQfreemem(block);
        }
        takeResults(from, false);
        if (size == -2) throw ServerError(errorOf(from));
        exec(to, "TRUNCATE " + table.name);
        startCopy(to, "COPY " + table.name + " FROM STDIN", PGRES_COPY_IN);
        putCopyData(to, rows);
        endCopy(to, nullptr);
    }
}

} // namespace server::pg
