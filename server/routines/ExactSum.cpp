// SUM as Oracle computes it: NUMBER arithmetic is decimal and exact, so a column of amounts
// with cents sums to the cent, and debits and credits that balance sum to exactly zero. The
// amounts are doubles: each is read as its shortest decimal text and added as a scaled 128-bit
// integer. Serves as an aggregate and as a window function.

#include "server/routines/Registry.h"
#include "server/routines/SqlValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace server::routines {

namespace {

__extension__ typedef __int128 Int128; // a GCC and Clang extension, on purpose
constexpr int scaleDigits = 12;

// Kept in SQLite's aggregate memory, which starts zeroed and is aligned for 8 bytes only: the
// 128-bit sum wants 16, so the accumulator is copied in and out rather than used in place.
struct Accumulator
{
    Int128 sum = 0;
    long long count = 0; // values added, NULLs left out
};

Accumulator load(const void* memory)
{
    Accumulator a;
    std::memcpy(static_cast<void*>(&a), memory, sizeof a);
    return a;
}

void store(void* memory, const Accumulator& a)
{
    std::memcpy(memory, static_cast<const void*>(&a), sizeof a);
}

Int128 power10(int n)
{
    Int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The value in units of 10^-12, from its shortest decimal text.
Int128 scaled(double v)
{
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    (void)ec;
    std::string_view text(buffer, size_t(end - buffer)); // [-]d[.ddd]e[+-]xx
    bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    size_t e = text.find('e');
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    Int128 digits = 0;
    int fraction = 0;
    bool afterPoint = false;
    for (char c : text.substr(0, e)) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        digits = digits * 10 + (c - '0');
        if (afterPoint) ++fraction;
    }
    // value = digits * 10^(exponent - fraction), wanted in units of 10^-scaleDigits
    int shift = exponent - fraction + scaleDigits;
    Int128 result;
    if (shift >= 0) {
        result = digits * power10(shift);
    } else {
        Int128 divisor = power10(-shift);
        result = (digits + divisor / 2) / divisor; // beyond twelve decimals: rounded
    }
    return negative ? -result : result;
}

void add(sqlite3_context* ctx, sqlite3_value* v, int sign)
{
    if (isNull(v)) return;
    void* memory = sqlite3_aggregate_context(ctx, sizeof(Accumulator));
    if (!memory) return;
    Accumulator a = load(memory);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        a.sum += sign * Int128(sqlite3_value_int64(v)) * power10(scaleDigits);
        break;
    case SQLITE_FLOAT:
        a.sum += sign * scaled(sqlite3_value_double(v));
        break;
    default: {
        auto n = optNumber(v, sessionOf(ctx)); // text is read as a number, or fails
        if (!n) return;
        a.sum += sign * scaled(*n);
    }
    }
    a.count += sign;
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
    const Accumulator a = load(memory);
    if (a.count == 0) return sqlite3_result_null(ctx);
    const Int128 unit = power10(scaleDigits);
    // the double nearest to the exact decimal sum
    Int128 whole = a.sum / unit, fraction = a.sum % unit;
    bool negative = a.sum < 0;
    if (negative) whole = -whole, fraction = -fraction;
    char text[80];
    int n = std::snprintf(text, sizeof text, "%s%lld.%012lld", negative ? "-" : "", static_cast<long long>(whole),
                          static_cast<long long>(fraction));
    double value = 0;
    std::from_chars(text, text + n, value);
    sqlite3_result_double(ctx, value);
}

} // namespace

void registerExactSum(sqlite3* db, Session* session)
{
    sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, session, step, result, result,
                                   inverse, nullptr);
}

} // namespace server::routines
