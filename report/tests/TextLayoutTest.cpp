// Memo texts wrapped to a column's width, as the books print their histories.

#include "report/TextLayout.h"
#include "server/testing/QtPrinters.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

TEST(WrapText, WordsBlanksAndLineBreaks)
{
    const FontStyle font;
    const double twoWords = FontLibrary::instance().textWidth(u"aaa bbb", font) + 0.01;
    const double fourDigits = FontLibrary::instance().textWidth(u"1234", font) + 0.01; // digits: one width
    struct Case
    {
        const char* text;
        double width;
        QStringList lines;
    } cases[] = {
        {"", 100, {}},
        {"aaa bbb ccc", 100, {"aaa bbb ccc"}},
        {"aaa bbb ccc", twoWords, {"aaa bbb", "ccc"}},
        {"  aaa   bbb  ccc  ", twoWords, {"aaa bbb", "ccc"}}, // blanks closed up to one
        {"aaa bbb  ccc ddd", 100, {"aaa bbb ccc ddd"}},
        {"aaa\r\nbbb\rccc\n\nddd\n\n", 100, {"aaa", "bbb", "ccc", "", "ddd"}},
        {"1234567890 12", fourDigits, {"1234", "5678", "90", "12"}}, // a word wider than the line is cut
        {"1 1234567890 1", fourDigits, {"1", "1234", "5678", "90 1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapText(c.text, font, c.width), c.lines) << c.text;
}

} // namespace
