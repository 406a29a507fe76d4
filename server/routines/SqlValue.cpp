/*
 * Carries values between SQLite and C++ routines, treating empty text and NULL as one. The free
 * functions read an argument by its storage class and write a result back. Statement does the same
 * for a query the routine runs itself: bind the parameters, call step() and read columns while it
 * returns true. Failures are thrown, for guarded() in the header to turn into the calling
 * statement's error.
 */
#include "server/routines/SqlValue.h"

#include "base/NumberText.h"
#include "server/SqlExec.h"

namespace server::routines {

QString text(sqlite3_value* v, const Session& s)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return base::oracleNumberText(sqlite3_value_double(v), s.nls.decimal);
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

std::optional<QString> optText(sqlite3_value* v, const Session& s)
{
    QString t = text(v, s);
    // NULL arrives from text() as a null QString, for which isEmpty() is also true.
    if (t.isEmpty()) return std::nullopt;
    return t;
}

std::optional<double> optNumber(sqlite3_value* v, const Session& s)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default: {
        QString t = text(v, s);
        if (t.isEmpty()) return std::nullopt;
        auto n = base::parseOracleNumber(t, s.nls.decimal);
        // Bad text is an error, not nullopt, so callers can take nullopt to mean NULL or empty.
        if (!n) throw RoutineError{"ORA-01722: invalid number"};
        return n;
    }
    }
}

void resultText(sqlite3_context* ctx, const QString& value)
{
    if (value.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone once this returns.
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void resultUtf8(sqlite3_context* ctx, std::string_view value)
{
    if (value.empty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, value.data(), int(value.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double value)
{
    // Whole numbers go out as integers: 3.0 becomes 3, while 2.5 stays a double. The limit is
    // tested first because casting a double too large for long long is undefined; it also sends
    // NaN to the other branch.
    if (std::abs(value) < 9e15 && value == double(static_cast<long long>(value)))
        sqlite3_result_int64(ctx, static_cast<long long>(value));
    else sqlite3_result_double(ctx, value);
}

Statement::Statement(Session& session, const QString& sql) : m_session(session), m_stmt(session.statement(sql)) {}

Statement::~Statement()
{
    // Resets without finalizing, so the handle can run again. A reset keeps the bindings: a
    // parameter not bound again still has its last value.
    sqlite3_reset(m_stmt);
}

Statement& Statement::bind(int index, double value)
{
    if (std::abs(value) < 9e15 && value == double(static_cast<long long>(value)))
        sqlite3_bind_int64(m_stmt, index, static_cast<long long>(value));
    else sqlite3_bind_double(m_stmt, index, value);
    return *this;
}

Statement& Statement::bind(int index, const QString& value)
{
    if (value.isEmpty()) return bindNull(index);
    QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

Statement& Statement::bind(int index, const std::optional<double>& value)
{
    return value ? bind(index, *value) : bindNull(index);
}

Statement& Statement::bind(int index, const std::optional<QString>& value)
{
    // An optional that holds empty text also ends up as NULL, through the QString overload.
    return value ? bind(index, *value) : bindNull(index);
}

bool Statement::step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    if (rc == SQLITE_INTERRUPT) throw Interrupted();
    throw ServerError(lastError(m_session.db()));
}

void Statement::run()
{
    while (step()) {}
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

double Statement::number(int column) const
{
    // SQLite reads NULL as 0.0 here, so only isNull() tells the two apart.
    return sqlite3_column_double(m_stmt, column);
}

QString Statement::text(int column) const
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                             sqlite3_column_bytes(m_stmt, column));
}

} // namespace server::routines
