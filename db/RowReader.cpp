#include "db/RowReader.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "server/SqlExec.h"

#include <limits>
#include <sqlite3.h>

namespace db {

qint64 isoDateMsecs(const unsigned char* t, int n)
{
    if (n != 19 && n != 10) return notADate;
    auto digits = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (t[i] < '0' || t[i] > '9') return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    if (t[4] != '-' || t[7] != '-') return notADate;
    int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
    int h = 0, mi = 0, s = 0;
    if (n == 19) {
        if (t[10] != ' ' || t[13] != ':' || t[16] != ':') return notADate;
        h = digits(11, 2), mi = digits(14, 2), s = digits(17, 2);
    }
    if (y < 0 || mo < 1 || d < 1 || h < 0 || mi < 0 || s < 0) return notADate;
    QDate date(y, mo, d);
    if (!date.isValid() || h > 23 || mi > 59 || s > 59) return notADate;
    return (date.toJulianDay() - 2440588) * 86400000LL + ((h * 60 + mi) * 60 + s) * 1000LL;
}

RowReader::RowReader(sqlite3_stmt* stmt, std::function<void(int)> fetched) : m_stmt(stmt), m_fetched(std::move(fetched))
{
    const int columns = sqlite3_column_count(stmt);
    m_declaredDate.resize(columns);
    m_untyped.resize(columns);
    for (int c = 0; c < columns; ++c) {
        m_names.push_back(QString::fromUtf8(sqlite3_column_name(stmt, c)));
        const char* decl = sqlite3_column_decltype(stmt, c);
        m_declaredDate[c] = decl && QByteArray(decl).toUpper() == "DATE";
        m_untyped[c] = !decl || !*decl;
    }
}

bool RowReader::readRow(RowSet& rows)
{
    if (m_fetched && m_read > 0 && m_read % 20000 == 0) m_fetched(m_read);
    server::ConnectionLock lock(sqlite3_db_handle(m_stmt)); // the row and its error are this thread's
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_DONE) {
        if (m_fetched && m_read >= 20000) m_fetched(m_read);
        sqlite3_reset(m_stmt);
        return false;
    }
    if (rc != SQLITE_ROW) {
        QString message = server::lastError(sqlite3_db_handle(m_stmt));
        sqlite3_reset(m_stmt);
        if (rc == SQLITE_INTERRUPT) throw Cancelled();
        throw DatabaseError(message);
    }
    const int columns = columnCount();
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(m_stmt, c)) {
        case SQLITE_NULL:
            rows.appendNull(c);
            break;
        case SQLITE_INTEGER:
            rows.appendNumber(c, double(sqlite3_column_int64(m_stmt, c)));
            break;
        case SQLITE_FLOAT:
            rows.appendNumber(c, decimalNumber(sqlite3_column_double(m_stmt, c)));
            break;
        case SQLITE_TEXT: {
            const unsigned char* t = sqlite3_column_text(m_stmt, c);
            int n = sqlite3_column_bytes(m_stmt, c);
            // Dates are stored as ISO text; a column without a declared type (an expression, a
            // parameter, SYSDATE) is a date when its text is one.
            if (m_declaredDate[c] || m_untyped[c]) {
                qint64 ms = isoDateMsecs(t, n);
                if (ms != notADate) {
                    rows.appendDate(c, ms);
                    break;
                }
            }
            rows.appendText(c, std::string_view(reinterpret_cast<const char*>(t), size_t(n)));
            break;
        }
        default: {
            const void* b = sqlite3_column_blob(m_stmt, c);
            int n = sqlite3_column_bytes(m_stmt, c);
            rows.append(c, Value::blob(QByteArray(static_cast<const char*>(b), n)));
        }
        }
    }
    rows.endRow();
    ++m_read;
    return true;
}

} // namespace db
