#pragma once

#include "server/Session.h"
#include "server/SqlExec.h"

#include <QString>
#include <optional>
#include <sqlite3.h>
#include <string_view>

namespace server::routines {

// Reading arguments and writing results of SQL functions with Oracle's rules: an empty text
// is NULL, and text that must be a number is read with the session's decimal mark.

struct RoutineError
{
    QString message; // an Oracle-style message, "ORA-nnnnn: ..."
};

// A routine's own statement stopped by the connection's progress handler (the user cancelled):
// the calling statement stops the same way, not with an error of its own.
struct Interrupted : ServerError
{
    Interrupted() : ServerError("interrupted") {}
};

inline Session& sessionOf(sqlite3_context* ctx)
{
    return *static_cast<Session*>(sqlite3_user_data(ctx));
}

inline bool isNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

QString text(sqlite3_value* v, const Session& s);                    // numbers as Oracle writes them
std::optional<QString> optText(sqlite3_value* v, const Session& s);  // NULL or empty: nullopt
std::optional<double> optNumber(sqlite3_value* v, const Session& s); // text read as number; throws RoutineError

void resultText(sqlite3_context* ctx, const QString& value);   // empty text gives NULL
void resultUtf8(sqlite3_context* ctx, std::string_view value); // empty text gives NULL

// The bytes of a TEXT value (no conversion); the functions that only move text around work
// on them directly, which a ledger of a million rows notices.
inline bool isText(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_TEXT;
}
inline std::string_view utf8(sqlite3_value* v)
{
    // as a blob: the bytes where they are, where the text's form would copy them to end them
    // with a zero
    const char* t = reinterpret_cast<const char*>(sqlite3_value_blob(v));
    return std::string_view(t ? t : "", size_t(sqlite3_value_bytes(v)));
}
void resultNumber(sqlite3_context* ctx, double value);

// Runs a function body, turning a RoutineError or a ServerError into the statement's error.
template <typename F> void guarded(sqlite3_context* ctx, F&& body)
{
    try {
        body();
    } catch (const RoutineError& e) {
        sqlite3_result_error(ctx, e.message.toUtf8().constData(), -1);
    } catch (const Interrupted&) {
        sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// A routine's own statement on the session's connection: prepared once, reset when done.
class Statement
{
public:
    Statement(Session& session, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, double value);
    Statement& bind(int index, const QString& value);
    Statement& bindNull(int index);
    Statement& bind(int index, const std::optional<double>& value);
    Statement& bind(int index, const std::optional<QString>& value);

    // Binds a named parameter when the statement has it.
    template <typename T> Statement& bindNamed(const QString& name, const T& value)
    {
        int index = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
        return index > 0 ? bind(index, value) : *this;
    }

    bool step(); // true while a row is ready
    void run();  // steps to the end
    bool isNull(int column) const;
    double number(int column) const;
    QString text(int column) const;

private:
    Session& m_session;
    sqlite3_stmt* m_stmt;
};

} // namespace server::routines
