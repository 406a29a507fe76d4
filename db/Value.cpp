/*
 * Converts a Value between its kinds and keeps binary noise out of decimal amounts. The
 * conversions do not throw for a kind or text they cannot convert: they give zero, an empty text
 * or an invalid date. decimalNumber and decimalSum try whole cents first and fall back to rounding
 * through decimal digits.
 */
#include "db/Value.h"

#include "base/DecimalSum.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace db {

namespace {

// Decimal places of a number's shortest decimal text.
int decimalPlaces(double v)
{
    char buffer[40];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    const std::string_view text(buffer, ec == std::errc() ? size_t(end - buffer) : 0);
    // An exponent hides the places: 1e-07 counts as 9, the most decimalSum rounds to.
    if (text.find('e') != std::string_view::npos) return 9;
    const size_t dot = text.find('.');
    // For 1234.5 the length is 6 and the point is at 4, which leaves 1 place.
    return dot == std::string_view::npos ? 0 : int(text.size() - dot - 1);
}

} // namespace

double decimalNumber(double v)
{
    if (base::exactCents(v)) return v; // a short decimal already
    char shortest[40];
    const auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, v);
    if (ec != std::errc()) return v;
    int digits = 0;
    // Counts digits up to the exponent, leading zeros included: 0.30000000000000004 has 18, so it
    // is rounded to 15 significant digits and read back as 0.3.
    for (const char* c = shortest; c < end && *c != 'e'; ++c) digits += *c >= '0' && *c <= '9';
    if (digits <= 15) return v; // already the nearest double of a short decimal
    char rounded[40];
    const auto [roundedEnd, ec2] = std::to_chars(rounded, rounded + sizeof rounded, v, std::chars_format::general, 15);
    if (ec2 != std::errc()) return v;
    double out = v;
    std::from_chars(rounded, roundedEnd, out);
    return out;
}

double decimalSum(double a, double b)
{
    // Two amounts of whole cents, as running balances are: their sum in cents is exact, and
    // a quotient by 100 is the one the rounding below arrives at.
    if (const auto ca = base::exactCents(a))
        if (const auto cb = base::exactCents(b)) {
            const long long cents = *ca + *cb;
            return cents != 0 ? double(cents) / 100 : a + b; // a + b keeps the sign of -0 + -0
        }
    // 0.001 + 0.002 has 3 places: the sum times 1000 rounds to 3, and 3 / 1000 gives 0.003.
    const int places = std::min(9, std::max(decimalPlaces(a), decimalPlaces(b)));
    const double scale = std::pow(10.0, places);
    return std::round((a + b) * scale) / scale;
}

QString numberText(double v)
{
    // Going through an integer also turns -0.0 into 0. NaN and infinities fail the first test and
    // take the general form, as does 1e15, written 1e+15.
    if (std::fabs(v) < 1e15 && v == std::floor(v)) return QString::number(static_cast<long long>(v));
    QString t = QString::number(v, 'g', 15);
    return t;
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Number:
        return std::get<double>(m_v);
    case Type::Text: {
        bool ok = false;
        // Reads the C locale's decimal point whatever the user's settings, so 2,5 is no number
        // here and gives 0.
        double d = std::get<QString>(m_v).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

QString Value::toString() const
{
    switch (type()) {
    case Type::Null:
        return QString();
    case Type::Number:
        return numberText(std::get<double>(m_v));
    case Type::Text:
        return std::get<QString>(m_v);
    case Type::Date: {
        const QDateTime& d = std::get<QDateTime>(m_v);
        // Midnight stands for a date without a time, so a moment at exactly 00:00:00 shows only
        // its date.
        return d.time() == QTime(0, 0) ? d.toString("dd/MM/yyyy") : d.toString("dd/MM/yyyy HH:mm:ss");
    }
    case Type::Blob:
        return QString::fromLatin1(std::get<QByteArray>(m_v).toHex());
    }
    return QString();
}

QDateTime Value::toDateTime() const
{
    if (type() == Type::Date) return std::get<QDateTime>(m_v);
    if (type() == Type::Text) {
        QDateTime d = QDateTime::fromString(std::get<QString>(m_v), "dd/MM/yyyy");
        if (d.isValid()) return d;
        // The form in which SqliteStatement binds dates; a text in neither form gives an invalid
        // date-time.
        return QDateTime::fromString(std::get<QString>(m_v), "yyyy-MM-dd HH:mm:ss");
    }
    return QDateTime();
}

QByteArray Value::toBytes() const
{
    if (type() == Type::Blob) return std::get<QByteArray>(m_v);
    // Other kinds give the UTF-8 of their text, so NULL gives no bytes and 3.0 the single
    // character 3.
    return toString().toUtf8();
}

} // namespace db
