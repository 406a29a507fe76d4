// Display formats of the layouts, with the Brazilian separators.

#include "report/Format.h"
#include "server/testing/QtPrinters.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

TEST(Formats, Numbers)
{
    struct Case
    {
        double value;
        const char* format;
        const char* expected;
    } cases[] = {
        {1234.5, ",0.00 D;,0.00 C;,0.00", "1.234,50 D"},
        {-1500.5, ",0.00 D;,0.00 C;,0.00", "1.500,50 C"}, // a credit never shows a minus sign
        {0, ",0.00 D;,0.00 C;,0.00", "0,00"},
        {-0.001, ",0.00 D;,0.00 C;,0.00", "0,00"}, // rounds to zero: the zero section
        {1234567.891, ",0.00 D;,0.00 C;,0.00", "1.234.567,89 D"},
        {0.125, ",0.00 D;,0.00 C;,0.00", "0,13 D"}, // half away from zero
        {1234.5, "#,0.00;-#,0.00", "1.234,50"},
        {-1234.5, "#,0.00;-#,0.00", "-1.234,50"},
        {0.5, "#,0.00;-#,0.00", "0,50"},
        {1000, "###,###", "1.000"},
        {251, "###,###", "251"},
        {1234567, "###,###", "1.234.567"},
        {12, "0", "12"},
        {12.6, "0", "13"},
        {-3, "0", "-3"},
        {0.05, "0.00", "0,05"},
        {0.05, "0.0", "0,1"},  // the decimal 0,05, whatever its binary neighbour
        {9.95, "0.0", "10,0"}, // the carry reaches the integer
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    EXPECT_EQ(plainNumber(1101), "1101");
    EXPECT_EQ(plainNumber(1234.5), "1234,5");
}

TEST(Formats, Dates)
{
    const QDateTime t(QDate(2025, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(formatDate(t, "dd/mm/yy"), "05/03/25");
    EXPECT_EQ(formatDate(t, "dd/mm/yyyy"), "05/03/2025");
    EXPECT_EQ(formatDate(t, "dd/mm/yyyy hh:nn"), "05/03/2025 14:07");
    EXPECT_EQ(formatDate(t, "hh:mm"), "14:07");                      // m after an hour is minutes
    EXPECT_EQ(formatDate(t, "D.M.YYYY, h:n:s"), "5.3.2025, 14:7:9"); // single letters, any case
    const QDateTime bc(QDate(-44, 3, 15), QTime(0, 0));
    EXPECT_EQ(formatDate(bc, "dd/mm/yyyy"), "15/03/-044");
    EXPECT_EQ(formatDate(bc, "yy"), "-44");
}

} // namespace
