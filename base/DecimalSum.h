#pragma once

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

} // namespace base
