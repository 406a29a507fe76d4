#pragma once

#include <QChar>
#include <optional>
#include <string_view>

namespace base {

__extension__ typedef __int128 Int128; // a GCC and Clang extension, on purpose

// A sum of amounts as Oracle's NUMBER arithmetic makes it: decimal and exact, so a column of
// amounts with cents sums to the cent, and debits and credits that balance sum to exactly
// zero. The amounts are doubles: each is read as its shortest decimal text and added as a
// 128-bit integer of 10^-12 units. Trivially copyable: SQLite keeps it in aggregate memory.
class DecimalSum
{
public:
    // `sign` -1 takes the amount back out (a window's row leaving its frame).
    void add(double amount, int sign = 1);
    void add(long long amount, int sign = 1);
    // No amount added (NULLs are not added): the sum is NULL.
    bool empty() const { return m_count == 0; }
    // The double nearest to the exact decimal sum.
    double value() const;

private:
    Int128 m_sum = 0;
    long long m_count = 0;
};

// The whole number of cents a double is the nearest double of, when it is one and its ulp is
// far below a cent (under 2^40): then no other decimal of two places or fewer reads as that
// double, so the cents are also its shortest decimal text. Money mostly is, and is then known
// without writing its text and reading it back.
std::optional<long long> exactCents(double v);

// An amount as a SQL value holds it: a whole number, a real, or a text (UTF-8).
struct Amount
{
    enum class Kind { Null, Whole, Real, Text } kind = Kind::Null;
    long long whole = 0;
    double real = 0;
    std::string_view text;
};

// Adds an amount as Oracle's SUM reads it, for the SQL SUM and for a reader's running sums
// alike: NULL and an empty text add nothing, a text is read with the session's decimal mark.
// False (nothing added) for a text that is no number: ORA-01722 for the caller.
bool addAmount(DecimalSum& sum, const Amount& amount, QChar decimal, int sign = 1);

} // namespace base
