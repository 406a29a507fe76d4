#pragma once

#include <QDateTime>
#include <QString>

namespace report {

// Display formats of the layouts, with the Brazilian separators (decimal comma, point between
// thousands).
//
// Numbers: up to three sections "positive;negative;zero". 0 is a digit always shown, # a digit
// shown when significant, a comma before the decimal point asks for thousands separators, other
// characters are copied. The negative section shows the number without its sign; with one
// section a minus sign leads. A value that rounds to zero at the shown decimals takes the zero
// section (or the first, unsigned). Rounding is half away from zero on the decimal value.
QString formatNumber(double value, const QString& format);

// Dates: d dd m mm yy yyyy h hh n nn s ss (m right after an hour means minutes), other
// characters copied.
QString formatDate(const QDateTime& value, const QString& format);

// The shortest decimal text of a number, with the decimal comma (1101, 12,5).
QString plainNumber(double value);
// The same text in Latin-1 bytes, where it needs no exponent's longer path: its length, or 0
// for that path (plainNumber then).
constexpr size_t plainNumberChars = 64;
// A date-time held as milliseconds since 1970 (a wall-clock time held as UTC) as formatDate()
// writes it in "dd/mm/yyyy", or in "dd/mm/yyyy hh:nn:ss" when it has a time of day: its length
// in `text`, or 0 for a year outside 0-9999 (formatDate then).
size_t defaultDateText(qint64 msecs, char (&text)[20]);
size_t shortPlainNumber(double value, char (&text)[plainNumberChars]);
// formatDate() under its default pattern: "dd/mm/yyyy", and " hh:nn:ss" after it when the time
// is not midnight.
QString defaultDateText(const QDateTime& value);

// A number as a field or a sum prints it: in its format (the plain text without one), and
// blank, when asked, for zero and for whatever the format shows as zero.
QString amountText(double value, const QString& format, bool blankWhenZero);

} // namespace report
