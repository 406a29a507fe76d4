// "+" and "-" as Oracle's NUMBER arithmetic makes them: decimal and exact. SQLite subtracts two
// doubles in binary, so 11699193.86 - 12435244.65 leaves a trace in the last digits that
// every later sum carries into a written figure. A date plus or minus a number of days is a
// date, and the difference of two dates a number of days, as in Oracle.

#include "base/DecimalSum.h"
#include "base/NumberText.h"
#include "server/routines/Registry.h"
#include "server/routines/SqlValue.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace server::routines {

namespace {

// Whether the decimal sum holds the amount as written: at most twelve decimals, and a whole
// part within 64 bits. Others are added as doubles.
bool fitsDecimalSum(double v)
{
    if (!std::isfinite(v)) return false;
    if (v == 0) return true;
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    if (ec != std::errc()) return false;
    const std::string_view text(buffer, size_t(end - buffer)); // [-]d[.ddd]e[+-]xx
    const size_t e = text.find('e');
    const size_t point = text.find('.');
    const int digitsAfterFirst = point == std::string_view::npos ? 0 : int(e - point - 1);
    const char* exponentText = text.data() + e + 1;
    if (*exponentText == '+') ++exponentText; // from_chars reads a minus sign only
    int exponent = 0;
    std::from_chars(exponentText, end, exponent);
    return exponent <= 17 && digitsAfterFirst - exponent <= 12;
}

double exactSum(double a, double b, int sign)
{
    if (b == 0) return a;
    if (a == 0) return sign * b;
    if (!fitsDecimalSum(a) || !fitsDecimalSum(b)) return a + sign * b;
    base::DecimalSum sum;
    sum.add(a);
    sum.add(b, sign);
    return sum.value();
}

std::optional<QDateTime> dateOperand(sqlite3_value* v)
{
    if (!isText(v)) return std::nullopt;
    const std::string_view t = utf8(v);
    if (t.size() < 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    return base::parseIsoDate(QString::fromUtf8(t.data(), qsizetype(t.size())));
}

constexpr double secondsPerDay = 86400;

QDateTime plusDays(const QDateTime& date, double days)
{
    return date.addSecs(qint64(std::llround(days * secondsPerDay)));
}

template <int sign> void fnAddSubtract(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
            const sqlite3_int64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
            sqlite3_int64 r;
            const bool overflow = sign > 0 ? __builtin_add_overflow(a, b, &r) : __builtin_sub_overflow(a, b, &r);
            if (!overflow) return sqlite3_result_int64(ctx, r);
            return resultNumber(ctx, exactSum(double(a), double(b), sign));
        }
        Session& s = sessionOf(ctx);
        if (const auto date = dateOperand(argv[0])) {
            if (const auto other = dateOperand(argv[1])) {
                if (sign > 0) throw RoutineError{"ORA-00975: date + date not allowed"};
                return resultNumber(ctx, double(other->secsTo(*date)) / secondsPerDay);
            }
            const auto days = optNumber(argv[1], s);
            return resultText(ctx, base::isoDateText(plusDays(*date, sign * *days)));
        }
        if (const auto date = dateOperand(argv[1])) {
            if (sign < 0) throw RoutineError{"ORA-00932: inconsistent datatypes: expected NUMBER got DATE"};
            const auto days = optNumber(argv[0], s);
            return resultText(ctx, base::isoDateText(plusDays(*date, *days)));
        }
        const auto a = optNumber(argv[0], s), b = optNumber(argv[1], s);
        if (!a || !b) return sqlite3_result_null(ctx);
        // a real operand gives a real, as SQLite's own operator does; text read as a number
        // gives Oracle's number
        const bool real = sqlite3_value_type(argv[0]) == SQLITE_FLOAT || sqlite3_value_type(argv[1]) == SQLITE_FLOAT;
        if (real) sqlite3_result_double(ctx, exactSum(*a, *b, sign));
        else resultNumber(ctx, exactSum(*a, *b, sign));
    });
}

} // namespace

const std::vector<Routine>& exactArithmetic()
{
    static const std::vector<Routine> table = {
        {"ORA_ADD", 2, fnAddSubtract<+1>, true},
        {"ORA_SUB", 2, fnAddSubtract<-1>, true},
    };
    return table;
}

} // namespace server::routines
