#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace base {

// A number as Oracle writes it without a format: no exponent for ordinary magnitudes, no
// trailing zeros, no ".0" on whole numbers, no zero before the decimal mark (.5).
QString oracleNumberText(double value, QChar decimal = '.');

// Oracle's reading of text as a number: blanks around, a sign, digits with at most one
// decimal mark (the session's), an exponent. Nothing else.
std::optional<double> parseOracleNumber(const QString& text, QChar decimal = '.');

// TO_CHAR(number, format) for the digit formats the suite uses: 0 and 9, the decimal mark
// (. or D), group separators (, or G), an FM prefix. The sign takes a leading position:
// a blank for positive numbers, unless FM.
std::optional<QString> formatOracleNumber(double value, const QString& format, QChar decimal, QChar group);

// Dates are stored as ISO text "YYYY-MM-DD HH:MM:SS".
QString isoDateText(const QDateTime& dt);
std::optional<QDateTime> parseIsoDate(const QString& text);

// Oracle date format models: DD, MM, MON, YYYY, YY, RR, HH24, HH, MI, SS and punctuation.
std::optional<QString> formatOracleDate(const QDateTime& dt, const QString& format);
std::optional<QDateTime> parseOracleDate(const QString& text, const QString& format);

} // namespace base
