// Sums of two amounts as the books add them: the nearest double of the exact decimal sum.

#include "db/Value.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

TEST(DecimalSum, IsTheNearestDoubleOfTheDecimalSum)
{
    const struct
    {
        double a, b, sum;
    } cases[] = {
        {0.1, 0.2, 0.3},
        {1.5, 2.5, 4.0},
        {-0.01, 0.01, 0.0},
        {1234567.89, -0.9, 1234566.99},
        {999999999.99, 0.01, 1000000000.0},
        {0.001, 0.002, 0.003},     // past cents: the general path
        {1e13, 0.01, 1e13 + 0.01}, // beyond the cents a double holds exactly at 2^40
        {-5.55, -4.45, -10.0},
    };
    for (const auto& c : cases) EXPECT_EQ(db::decimalSum(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_TRUE(std::signbit(db::decimalSum(-0.0, -0.0)));
    EXPECT_FALSE(std::signbit(db::decimalSum(-0.01, 0.01)));
}

TEST(DecimalSum, RunningBalanceOfCentsNeverDrifts)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<long long> amount(-99999999, 99999999);
    double balance = 0;
    long long cents = 0;
    for (int i = 0; i < 100000; ++i) {
        const long long c = amount(random);
        balance = db::decimalSum(balance, double(c) / 100);
        cents += c;
        ASSERT_EQ(balance, double(cents) / 100) << "after " << i + 1 << " amounts";
    }
}

} // namespace
