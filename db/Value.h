#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <variant>

namespace db {

// A value of a field or a parameter: NULL, a number (the suite's numbers are doubles), a
// text, a date-time, or binary content (pictures).
class Value
{
public:
    enum class Type { Null, Number, Text, Date, Blob };

    Value() = default;
    Value(double v) : m_v(v) {}
    Value(int v) : m_v(double(v)) {}
    Value(long long v) : m_v(double(v)) {}
    Value(const QString& v) : m_v(v) {}
    Value(const char* v) : m_v(QString::fromUtf8(v)) {}
    // Date-times are wall-clock values without a time zone (held as UTC).
    Value(const QDateTime& v) : m_v(QDateTime(v.date(), v.time(), Qt::UTC)) {}
    Value(const QDate& v) : m_v(QDateTime(v, QTime(0, 0), Qt::UTC)) {}
    static Value blob(const QByteArray& bytes)
    {
        Value v;
        v.m_v = bytes;
        return v;
    }

    Type type() const { return Type(m_v.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions as the data-access layer gives them: NULL reads as 0, empty text or an
    // invalid date; text that is not a number reads as 0.
    double toDouble() const;
    QString toString() const; // numbers in the C locale, dates dd/mm/yyyy[ hh:mm:ss]
    QDateTime toDateTime() const;
    QByteArray toBytes() const;

    bool operator==(const Value& o) const { return m_v == o.m_v; }

private:
    std::variant<std::monostate, double, QString, QDateTime, QByteArray> m_v;
};

// A number written without a trailing ".0" and without exponent for ordinary magnitudes.
QString numberText(double v);

// A number computed by the server in binary floating point, as the decimal number it stands
// for: the server's numbers are decimal (at most 15 significant digits here), and binary
// arithmetic leaves noise beyond them (11848446.37 - 12979552.43 gives -1131106.0600000005).
double decimalNumber(double v);

// The sum of two amounts as a decimal sum, at the decimals of the more precise one: 0.1 + 0.2
// gives 0.3, not 0.30000000000000004.
double decimalSum(double a, double b);

} // namespace db
