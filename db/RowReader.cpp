/*
 * Turns the rows of a stepped SQLite statement into appends on a RowSet. The constructor settles
 * by column position what the row loop needs: where the partition keys, the amounts and the
 * running sums lie, and which columns may hold dates. After that, readRow takes one step per call
 * and returns false at the end. On a new row it first compares the partition keys with those
 * remembered from the row before, restarts the sums whose partition has changed, and then appends
 * the columns from left to right. Keys and totals live in the reader between calls, so the rows
 * must arrive in the order the sums are to run.
 */
#include "db/RowReader.h"

#include "base/NumberText.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "server/Session.h"
#include "server/SqlExec.h"

#include <limits>
#include <sqlite3.h>

namespace db {

// Works on fixed positions: the length is checked first, so no index below can run past the text.
qint64 isoDateMsecs(const unsigned char* t, int n)
{
    if (n != 19 && n != 10) return notADate;
    // A character that is not a digit makes the whole group -1, which the range checks below turn
    // into notADate.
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
    // QDate knows the length of the months, so "2023-02-30" is refused here and stays a text.
    QDate date(y, mo, d);
    if (!date.isValid() || h > 23 || mi > 59 || s > 59) return notADate;
    // 2440588 is the Julian day of 1970-01-01. "1970-01-02 01:00:00" gives 1 * 86400000 + 3600 *
    // 1000 = 90000000.
    return (date.toJulianDay() - 2440588) * 86400000LL + ((h * 60 + mi) * 60 + s) * 1000LL;
}

// Storing the new value is part of the comparison, so this must run once per row and key; a second
// call on the same row would answer false.
bool RowReader::Key::update(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    const bool numeric = t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    if (t == SQLITE_INTEGER) {
        const long long i = sqlite3_value_int64(v);
        // Two integers are compared as integers, because a double cannot tell 9007199254740992
        // from 9007199254740993. The double kept beside the integer serves a later real value: 1
        // followed by 1.0 is no change.
        const bool same = type == SQLITE_INTEGER ? integer == i : type == SQLITE_FLOAT && number == double(i);
        type = t, integer = i, number = double(i);
        return !same;
    }
    if (t == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        const bool same = (type == SQLITE_INTEGER || type == SQLITE_FLOAT) && number == d;
        type = t, number = d;
        return !same;
    }
    std::string_view value;
    if (!numeric && t != SQLITE_NULL) {
        // The text or blob is fetched before its length is asked for, since fetching may convert
        // the value and the length must be that of the converted bytes.
        const void* data = t == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
        value = std::string_view(static_cast<const char*>(data), size_t(sqlite3_value_bytes(v)));
    }
    if (type == t && bytes == value) return false;
    type = t;
    bytes.assign(value); // the row's bytes are the statement's until its next step: kept as a copy
    return true;
}

RowReader::RowReader(sqlite3_stmt* stmt, std::function<void(int)> fetched, const server::sql::RunningSums& sums)
    : m_stmt(stmt), m_fetched(std::move(fetched))
{
    const int columns = sqlite3_column_count(stmt);
    // the one column of that name (the front end delivers it so)
    const auto columnNamed = [&](const QString& name) {
        int found = -1;
        for (int c = 0; c < columns; ++c) {
            if (name.compare(QString::fromUtf8(sqlite3_column_name(stmt, c)), Qt::CaseInsensitive) != 0) continue;
            // The column count, which is no valid index, marks a name found more than once; it is
            // refused below just like a name not found.
            if (found >= 0) found = columns;
            else found = c;
        }
        if (found < 0 || found == columns)
            throw DatabaseError("A coluna " + name + " de uma soma acumulada não está uma vez só no resultado.");
        return found;
    };
    for (const QString& key : sums.partition) m_keyColumns.push_back(columnNamed(key));
    m_keys.resize(m_keyColumns.size());
    m_sumAt.assign(size_t(columns), -1);
    for (const server::sql::RunningSum& sum : sums.columns) {
        // The position is counted back from the last column: with 8 columns, fromEnd 0 is column 7
        // and fromEnd 2 is column 5. The name is checked as well, so that a shifted column is not
        // overwritten by a sum.
        const int at = columns - 1 - sum.fromEnd;
        if (at < 0 || sum.keys > int(m_keyColumns.size()) || sqlite3_column_name(stmt, at) != sum.name.toUtf8())
            throw DatabaseError("A soma acumulada " + sum.name + " não está onde o comando a pôs.");
        m_sumAt[size_t(at)] = int(m_sums.size());
        m_sums.push_back({at, columnNamed(sum.amount), sum.keys, {}});
    }
    // Without a session on the connection the decimal sign stays '.'.
    if (const server::Session* session = server::Session::of(sqlite3_db_handle(stmt))) m_decimal = session->nls.decimal;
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
        // The message is taken before the reset, while the connection still reports the error of
        // this step.
        QString message = server::lastError(sqlite3_db_handle(m_stmt));
        sqlite3_reset(m_stmt);
        if (rc == SQLITE_INTERRUPT) throw Cancelled();
        throw DatabaseError(message);
    }
    // A sum restarts when one of its first `keys` partition columns has changed. With two
    // partition columns, a change in the second gives 1: a sum over both restarts (1 < 2), a sum
    // over the first goes on (1 < 1 is false). With no change the result is 2 and neither
    // restarts. A sum with no keys runs through the whole result.
    const int changed = m_sums.empty() ? 0 : firstChangedKey();
    for (Sum& sum : m_sums)
        if (changed < sum.keys) sum.total = {};
    const int columns = columnCount();
    for (int c = 0; c < columns; ++c) {
        if (!m_sums.empty() && m_sumAt[size_t(c)] >= 0) {
            appendSum(rows, m_sums[size_t(m_sumAt[size_t(c)])]);
            continue;
        }
        // The row's values read under the connection's lock, which the statement's own
        // accessors would take and give back once per call.
        sqlite3_value* v = sqlite3_column_value(m_stmt, c);
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            rows.appendNull(c);
            break;
        case SQLITE_INTEGER:
            rows.appendNumber(c, double(sqlite3_value_int64(v)));
            break;
        case SQLITE_FLOAT:
            rows.appendNumber(c, decimalNumber(sqlite3_value_double(v)));
            break;
        case SQLITE_TEXT: {
            const unsigned char* t = sqlite3_value_text(v);
            int n = sqlite3_value_bytes(v);
            // Dates are stored as ISO text; a column without a declared type (an expression, a
            // parameter, SYSDATE) is a date when its text is one.
            if (m_declaredDate[c] || m_untyped[c]) {
                qint64 ms = isoDateMsecs(t, n);
                if (ms != notADate) {
                    rows.appendDate(c, ms);
                    break;
                }
            }
            // A text that is no date stays text even in a DATE column; if that column already
            // holds dates, the row set turns it into a column of mixed values.
            rows.appendText(c, std::string_view(reinterpret_cast<const char*>(t), size_t(n)));
            break;
        }
        default: {
            const void* b = sqlite3_value_blob(v);
            int n = sqlite3_value_bytes(v);
            rows.append(c, Value::blob(QByteArray(static_cast<const char*>(b), n)));
        }
        }
    }
    rows.endRow();
    ++m_read;
    return true;
}

// The update stands before the test of `changed`, so that keys after the first changed one are
// stored too. Swapped, they would keep an older row's value and report a false change, or miss
// one, on the next row.
int RowReader::firstChangedKey()
{
    int changed = m_read == 0 ? 0 : int(m_keys.size());
    for (size_t k = 0; k < m_keys.size(); ++k)
        if (m_keys[k].update(sqlite3_column_value(m_stmt, m_keyColumns[k])) && changed == int(m_keys.size()))
            changed = int(k);
    return changed;
}

// Reads the amount from its own column of the statement's current row, so the sum may stand before
// or after that column.
void RowReader::appendSum(RowSet& rows, Sum& sum)
{
    sqlite3_value* v = sqlite3_column_value(m_stmt, sum.amount);
    base::Amount amount;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        break; // a NULL amount is not added
    case SQLITE_INTEGER:
        amount = {base::Amount::Kind::Whole, sqlite3_value_int64(v), 0, {}};
        break;
    case SQLITE_FLOAT:
        amount = {base::Amount::Kind::Real, 0, sqlite3_value_double(v), {}};
        break;
    default: // text is read as a number, as SUM reads it
        amount = {
            base::Amount::Kind::Text, 0, 0,
            std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(v)), size_t(sqlite3_value_bytes(v)))};
    }
    if (!base::addAmount(sum.total, amount, m_decimal)) {
        sqlite3_reset(m_stmt); // the read ends here, as on the statement's own errors
        throw DatabaseError("ORA-01722: invalid number");
    }
    // A total that is still empty is delivered as NULL and not as 0.
    if (sum.total.empty()) rows.appendNull(sum.column);
    else rows.appendNumber(sum.column, decimalNumber(sum.total.value()));
}

} // namespace db
