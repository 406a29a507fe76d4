// SUM as Oracle computes it, exact to the cent (see base::DecimalSum). Serves as an aggregate and as
// a window function.

#include "base/DecimalSum.h"
#include "server/routines/Registry.h"
#include "server/routines/SqlValue.h"

#include <cstring>

namespace server::routines {

namespace {

// Kept in SQLite's aggregate memory, which starts zeroed and is aligned for 8 bytes only: the
// 128-bit sum wants 16, so the sum is copied in and out rather than used in place.
base::DecimalSum load(const void* memory)
{
    base::DecimalSum a;
    std::memcpy(static_cast<void*>(&a), memory, sizeof a);
    return a;
}

void store(void* memory, const base::DecimalSum& a)
{
    std::memcpy(memory, static_cast<const void*>(&a), sizeof a);
}

void add(sqlite3_context* ctx, sqlite3_value* v, int sign)
{
    if (isNull(v)) return;
    void* memory = sqlite3_aggregate_context(ctx, sizeof(base::DecimalSum));
    if (!memory) return;
    base::DecimalSum a = load(memory);
    base::Amount amount;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        amount = {base::Amount::Kind::Whole, sqlite3_value_int64(v), 0, {}};
        break;
    case SQLITE_FLOAT:
        amount = {base::Amount::Kind::Real, 0, sqlite3_value_double(v), {}};
        break;
    default: // a number written in text (or a date, which is no number)
        amount = {base::Amount::Kind::Text, 0, 0, utf8(v)};
    }
    if (!base::addAmount(a, amount, sessionOf(ctx).nls.decimal, sign)) throw RoutineError{"ORA-01722: invalid number"};
    store(memory, a);
}

void step(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] { add(ctx, argv[0], +1); });
}

void inverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] { add(ctx, argv[0], -1); });
}

void result(sqlite3_context* ctx)
{
    const void* memory = sqlite3_aggregate_context(ctx, 0);
    if (!memory) return sqlite3_result_null(ctx);
    const base::DecimalSum a = load(memory);
    if (a.empty()) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, a.value());
}

} // namespace

void registerExactSum(sqlite3* db, Session* session)
{
    sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, session, step, result, result,
                                   inverse, nullptr);
}

} // namespace server::routines
