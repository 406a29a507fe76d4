/*
 * Turns each amount into a 128-bit count of 10^-12 units, adds or subtracts it, and goes back to a
 * double only when the total is read, so binary rounding does not pile up along a column.
 * addAmount picks the path by the kind of value: whole numbers are multiplied up directly, while
 * reals and parsed texts go through scaled, which tries exactCents first and falls back to the
 * decimal text. The row count moves with the sum; ask empty() before value(), which gives 0 for a
 * fresh sum.
 */
#include "base/DecimalSum.h"

#include "base/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace base {

namespace {

constexpr int scaleDigits = 12;

Int128 power10(int n)
{
    Int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The value in units of 10^-12, from its shortest decimal text.
Int128 scaled(double v)
{
    if (const auto cents = exactCents(v)) return Int128(*cents) * power10(scaleDigits - 2);
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    (void)ec;
    std::string_view text(buffer, size_t(end - buffer)); // [-]d[.ddd]e[+-]xx
    bool negative = text.front() == '-';
    // The sign is set aside until the end, so a half rounds away from zero for negative amounts as
    // for positive ones.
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
    // 0.125 is written 1.25e-01: digits 125, fraction 2, exponent -1, so shift is 9 and the result
    // is 125 * 10^9.
    Int128 result;
    if (shift >= 0) {
        result = digits * power10(shift);
    } else {
        Int128 divisor = power10(-shift);
        result = (digits + divisor / 2) / divisor; // beyond twelve decimals: rounded
    }
    return negative ? -result : result;
}

} // namespace

std::optional<long long> exactCents(double v)
{
    // The negated less-than also turns away NaN, for which the comparison is false.
    if (!(std::fabs(v) < 0x1p40)) return std::nullopt;
    const double cents = std::round(v * 100);
    // 0.125 rounds to 13 cents, and 0.13 is not 0.125, so it has no exact cents.
    if (cents / 100 != v) return std::nullopt;
    return static_cast<long long>(cents);
}

void DecimalSum::add(double amount, int sign)
{
    m_sum += sign * scaled(amount);
    m_count += sign;
}

void DecimalSum::add(long long amount, int sign)
{
    m_sum += sign * Int128(amount) * power10(scaleDigits);
    m_count += sign;
}

double DecimalSum::value() const
{
    // A whole number of cents below 2^53 is exact as a double, and so is 100: their quotient,
    // rounded once, is the nearest double of the decimal sum, as reading its text gives.
    static const Int128 cent = power10(scaleDigits - 2);
    // 0.1 plus 0.2 is held as 3 * 10^11 units: 30 cents, read back as 0.3.
    if (m_sum % cent == 0) {
        const Int128 cents = m_sum / cent;
        if (cents < (Int128(1) << 53) && cents > -(Int128(1) << 53)) return double(static_cast<long long>(cents)) / 100;
    }
    const Int128 unit = power10(scaleDigits);
    Int128 whole = m_sum / unit, fraction = m_sum % unit;
    const bool negative = m_sum < 0;
    // The remainder takes the sum's sign, and a whole part of 0 cannot show a minus, so the sign
    // is printed apart: -0.125 becomes -0.125000000000.
    if (negative) whole = -whole, fraction = -fraction;
    char text[80];
    const int n = std::snprintf(text, sizeof text, "%s%lld.%012lld", negative ? "-" : "", static_cast<long long>(whole),
                                static_cast<long long>(fraction));
    double value = 0;
    std::from_chars(text, text + n, value);
    return value;
}

bool addAmount(DecimalSum& sum, const Amount& amount, QChar decimal, int sign)
{
    switch (amount.kind) {
    case Amount::Kind::Null:
        return true;
    case Amount::Kind::Whole:
        sum.add(amount.whole, sign);
        return true;
    case Amount::Kind::Real:
        sum.add(amount.real, sign);
        return true;
    case Amount::Kind::Text:
        break;
    }
    const QString text = QString::fromUtf8(amount.text.data(), qsizetype(amount.text.size()));
    if (text.isEmpty()) return true; // an empty text is NULL
    const std::optional<double> n = parseOracleNumber(text, decimal);
    if (!n) return false;
    sum.add(*n, sign);
    return true;
}

} // namespace base
