/*
 * Turns numbers and date-times into display text by reading a format once into parts, keeping
 * those parts in a map per thread and printing values from them. For a number, NumberFormat picks
 * a section by sign and rounded value, and that section rounds, trims, pads and groups the digits
 * as text. Dates run through a list of DatePart in the same way, while defaultDateText() writes
 * its fixed layout straight into a char buffer. The two functions that fill a buffer return 0 for
 * a value they do not handle, and their QString counterparts then take a more general path.
 */
#include "report/Format.h"

#include "base/DecimalSum.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace report {

namespace {

const QChar decimalMark = ',';
const QChar groupMark = '.';

// |value| rounded half away from zero to `places` decimals, as its integer and fraction digits.
// The rounding works on the shortest decimal text of the value, the number the database
// summed, so 0,125 rounds up although its binary neighbour lies below.
void roundedDigits(double value, int places, std::string& integer, std::string& fraction)
{
    // Only the magnitude is turned into digits. The sign is left to NumberFormat::format(), which
    // adds a minus or picks the negative section.
    if (const auto cents = base::exactCents(std::fabs(value))) {
        // an amount of whole cents: its shortest text is its cents, without trailing zeros
        char digits[24];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *cents / 100);
        integer.assign(digits, end);
        const int hundredths = int(*cents % 100);
        fraction.clear();
        // The tens digit is written even when it is 0, the units digit only when it is not: 5
        // cents give "05", 50 cents give "5", and a whole amount leaves the fraction empty.
        if (hundredths != 0) fraction += char('0' + hundredths / 10);
        if (hundredths % 10 != 0) fraction += char('0' + hundredths % 10);
    } else {
        char buffer[400]; // the longest fixed text of a double, 309 integer digits and more
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
        if (ec != std::errc()) end = buffer; // no double's text outgrows the buffer
        const std::string_view text(buffer, size_t(end - buffer));
        const size_t point = text.find('.');
        integer.assign(text.substr(0, point));
        fraction.assign(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
    }
    if (integer.empty()) integer = "0";
    if (fraction.size() > size_t(places)) {
        // The first dropped digit decides alone: 0.125 at two places keeps "12", sees '5' and
        // becomes "13".
        const bool up = fraction[size_t(places)] >= '5';
        fraction.resize(size_t(places));
        if (up) {
            // carry through the fraction and then the integer
            int i = int(fraction.size()) - 1;
            // Nines turn to zeros until a digit can take the carry. 9.996 at two places goes from
            // "99" to "00", then the integer "9" becomes "0" and a leading 1 is inserted, giving
            // 10 and "00".
            for (; i >= 0 && fraction[size_t(i)] == '9'; --i) fraction[size_t(i)] = '0';
            if (i >= 0) {
                ++fraction[size_t(i)];
            } else {
                i = int(integer.size()) - 1;
                for (; i >= 0 && integer[size_t(i)] == '9'; --i) integer[size_t(i)] = '0';
                if (i >= 0) ++integer[size_t(i)];
                else integer.insert(integer.begin(), '1');
            }
        }
    }
    // A fraction shorter than asked is filled up, "5" becoming "50" at two places, so callers get
    // exactly `places` digits.
    fraction.resize(size_t(places), '0');
    const size_t firstSignificant = integer.find_first_not_of('0');
    // Keeps at least one digit, so zero stays "0"; isZero() and NumberSection::apply() compare
    // against exactly that text.
    integer.erase(0, std::min(firstSignificant, integer.size() - 1));
}

bool isZero(const std::string& integer, const std::string& fraction)
{
    return integer == "0" && fraction.find_first_not_of('0') == std::string::npos;
}

QString withoutQuotes(const QString& s)
{
    // Both kinds of quote are dropped wherever they stand, so a format cannot print a quote mark
    // itself.
    QString out;
    for (QChar c : s)
        if (c != '"' && c != '\'') out += c;
    return out;
}

// One section of a number format, read once: a layout formats thousands of values with it.
struct NumberSection
{
    QString prefix, suffix; // literal texts around the number; the whole section when it has none
    bool empty, hasNumber = false;
    bool grouping = false;
    int minInteger = 0, places = 0, minFraction = 0;

    explicit NumberSection(const QString& section) : empty(section.isEmpty())
    {
        // split into the literal prefix, the number part and the literal suffix
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < section.size(); ++i) {
            QChar c = section[i];
            if (c == '0' || c == '#' || (first >= 0 && (c == '.' || c == ','))) {
                if (first < 0) first = i;
                last = i;
            } else if (c == ',' && first < 0) {
                first = i; // a leading comma belongs to the number: it asks for separators
                last = i;
            }
        }
        if (first < 0) {
            prefix = withoutQuotes(section);
            return;
        }
        hasNumber = true;
        // The quotes go only now, after NumberFormat has used them to tell a literal semicolon
        // from a separator.
        prefix = withoutQuotes(section.left(first)), suffix = withoutQuotes(section.mid(last + 1));
        const QString number = section.mid(first, last - first + 1);
        const qsizetype point = number.indexOf('.');
        const QString intPart = point < 0 ? number : number.left(point);
        const QString fracPart = point < 0 ? QString() : number.mid(point + 1);
        grouping = intPart.contains(',');
        minInteger = int(intPart.count('0'));
        places = int(fracPart.count('0') + fracPart.count('#'));
        // Decimals up to the last 0 must print and those after it are optional: ".0#" gives places
        // 2 and minFraction 1, so 1.5 prints one decimal and 1.25 two. Without a 0, lastIndexOf()
        // gives -1 and the minimum is 0.
        minFraction = int(fracPart.lastIndexOf('0') + 1);
    }

    QString apply(double value) const
    {
        // A section without digit places prints its literal text whatever the value, which lets a
        // zero section show a dash, or nothing when it is empty.
        if (!hasNumber) return prefix;
        std::string integer, fraction;
        roundedDigits(value, places, integer, fraction);
        while (fraction.size() > size_t(minFraction) && fraction.back() == '0') fraction.pop_back();
        // Without a 0 before the point a lone zero disappears: 0.5 in "#.00" prints ",50".
        if (integer == "0" && minInteger == 0) integer.clear();
        // Zeros added here count as digits for the grouping below.
        if (integer.size() < size_t(minInteger)) integer.insert(0, size_t(minInteger) - integer.size(), '0');
        // written in place: a layout formats thousands of amounts
        const size_t digits = integer.size(), groups = grouping && digits > 0 ? (digits - 1) / 3 : 0;
        // The length must match what the loops below write, character for character, because the
        // buffer starts uninitialized and is not trimmed afterwards. For 1234567 with grouping
        // that is 7 digits and (7 - 1) / 3 = 2 marks.
        QString out(prefix.size() + qsizetype(digits + groups) + (fraction.empty() ? 0 : 1 + qsizetype(fraction.size()))
                        + suffix.size(),
                    Qt::Uninitialized);
        QChar* at = std::copy(prefix.cbegin(), prefix.cend(), out.data());
        for (size_t i = 0; i < digits; ++i) {
            // A mark goes where the digits left are a multiple of three: with 7 digits at i = 1
            // and i = 4, giving 1.234.567.
            if (grouping && i > 0 && (digits - i) % 3 == 0) *at++ = groupMark;
            *at++ = QLatin1Char(integer[i]);
        }
        if (!fraction.empty()) {
            *at++ = decimalMark;
            for (char c : fraction) *at++ = QLatin1Char(c);
        }
        std::copy(suffix.cbegin(), suffix.cend(), at);
        return out;
    }
};

// A format's sections "positive;negative;zero", and the decimals the first one rounds to when
// deciding whether a value is zero.
struct NumberFormat
{
    std::vector<NumberSection> sections;
    int zeroPlaces = 0;
    QString zeroText;

    explicit NumberFormat(const QString& formatText)
    {
        // Starting with one empty text means even an empty format yields a section, so sections[0]
        // exists for format().
        QStringList texts{QString()};
        QChar quote;
        for (QChar c : formatText) {
            if (!quote.isNull()) {
                // Only the mark that opened a quotation closes it, and a semicolon inside does not
                // split. The marks stay in the text for NumberSection to remove.
                if (c == quote) quote = QChar();
                texts.last() += c;
                continue;
            }
            if (c == '"' || c == '\'') quote = c;
            if (c == ';') {
                texts << QString();
                continue;
            }
            texts.last() += c;
        }
        for (const QString& t : texts) sections.emplace_back(t);
        const QString& first = texts[0];
        const qsizetype point = first.indexOf('.');
        if (point >= 0)
            for (qsizetype i = point + 1; i < first.size() && (first[i] == '0' || first[i] == '#'); ++i) ++zeroPlaces;
        // Must come last, since format() reads both the sections and zeroPlaces.
        zeroText = format(0.0);
    }

    QString format(double value) const
    {
        std::string integer, fraction;
        roundedDigits(value, zeroPlaces, integer, fraction);
        // Zero is decided before the sign, with the first section's decimals: -0.004 in
        // "0.00;(0.00)" prints "0,00", with neither minus nor parentheses.
        if (isZero(integer, fraction)) return (sections.size() >= 3 ? sections[2] : sections[0]).apply(0.0);
        if (value < 0) {
            // An empty negative section counts as absent, so -5 in "0.00;;zero" falls through to
            // the first section with a minus and prints "-5,00".
            if (sections.size() >= 2 && !sections[1].empty) return sections[1].apply(-value);
            return "-" + sections[0].apply(-value);
        }
        return sections[0].apply(value);
    }
};

// The formats read so far, on this thread: a report uses a handful.
const NumberFormat& numberFormat(const QString& format)
{
    thread_local std::unordered_map<QString, NumberFormat> known; // its elements never move
    auto it = known.find(format);
    // The text serves both as the key and as the constructor's argument. Entries are not removed,
    // so the reference returned stays good while the thread lives, even as other formats are
    // added.
    if (it == known.end()) it = known.try_emplace(format, format).first;
    return it->second;
}

// A date pattern's parts, read once: "dd", "mm" (the month, or the minutes after an hour),
// "nn", "yy"/"yyyy", "hh", "ss", and the literal texts between them, in any case.
struct DatePart
{
    enum Kind { Day, Month, Minute, Year, Hour, Second, Literal } kind;
    qsizetype count; // letters in the run
    QString literal;
};

const std::vector<DatePart>& datePattern(const QString& format)
{
    thread_local std::unordered_map<QString, std::vector<DatePart>> known; // a report uses a handful
    auto it = known.find(format);
    if (it != known.end()) return it->second;
    std::vector<DatePart> parts;
    const QString f = format.toLower();
    // Tells the two meanings of m apart. In "dd/mm/yyyy hh:mm" the first run is the month and the
    // second the minutes. Literals, years and seconds leave the flag set; a day or a minute part
    // clears it.
    bool afterHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        qsizetype n = 0;
        while (i + n < f.size() && f[i + n] == c) ++n;
        DatePart::Kind kind = DatePart::Literal;
        if (c == 'd') kind = DatePart::Day, afterHour = false;
        else if (c == 'm' && !afterHour) kind = DatePart::Month;
        else if (c == 'm' || c == 'n') kind = DatePart::Minute, afterHour = false;
        else if (c == 'y') kind = DatePart::Year;
        else if (c == 'h') kind = DatePart::Hour, afterHour = true;
        else if (c == 's') kind = DatePart::Second;
        // Literals are cut from the format as given, not from the lowercase copy, so their case
        // survives.
        parts.push_back({kind, n, kind == DatePart::Literal ? format.mid(i, n) : QString()});
        i += n;
    }
    return known.emplace(format, std::move(parts)).first->second;
}

} // namespace

QString formatNumber(double value, const QString& format)
{
    return numberFormat(format).format(value);
}

QString formatDate(const QDateTime& value, const QString& format)
{
    if (!value.isValid()) return QString();
    int year = 0, month = 0, day = 0;
    value.date().getDate(&year, &month, &day);
    const QTime t = value.time();
    QString out;
    out.reserve(format.size() + 4);
    const auto number = [&](int v, bool twoDigits) {
        // The digit arithmetic below holds only for 0 to 99; a negative remainder from a year
        // before 1 takes this branch.
        if (v < 0 || v > 99) out += QString::number(v);
        else if (twoDigits || v > 9) out += QChar(u'0' + v / 10), out += QChar(u'0' + v % 10);
        else out += QChar(u'0' + v);
    };
    for (const DatePart& part : datePattern(format)) {
        const bool two = part.count >= 2;
        switch (part.kind) {
        case DatePart::Day:
            number(day, two);
            break;
        case DatePart::Month:
            number(month, two);
            break;
        case DatePart::Minute:
            number(t.minute(), two);
            break;
        case DatePart::Hour:
            number(t.hour(), two);
            break;
        case DatePart::Second:
            number(t.second(), two);
            break;
        case DatePart::Year:
            // One or two letters print the year within its century in two digits, 2005 as "05";
            // three or more print it in full, padded to four.
            if (part.count < 3) number(year % 100, true);
            else if (year >= 0) out += QString::number(year).rightJustified(4, u'0');
            else out += QString("%1").arg(year, 4, 10, QChar('0'));
            break;
        case DatePart::Literal:
            out += part.literal;
            break;
        }
    }
    return out;
}

constexpr qint64 msecsPerDay = 86400000, unixEpochDay = 2440588; // the Julian day of 01/01/1970

size_t defaultDateText(qint64 msecs, char (&text)[20])
{
    constexpr qint64 day = msecsPerDay;
    // Rounds down, where plain division would round towards zero. For -1 ms this gives day -1 and
    // 86399999 ms within it, that is 31/12/1969 23:59:59; inDay therefore stays between 0 and a
    // day.
    const qint64 days = msecs >= 0 ? msecs / day : -((-msecs + day - 1) / day);
    const qint64 inDay = msecs - days * day;
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(days + unixEpochDay).getDate(&y, &m, &d);
    if (y < 0 || y > 9999) return 0;
    const auto two = [&](int at, int v) { text[at] = char('0' + v / 10), text[at + 1] = char('0' + v % 10); };
    two(0, d), text[2] = '/', two(3, m), text[5] = '/', two(6, y / 100), two(8, y % 100);
    // The length is the only end mark: no terminating zero is written here or after the time.
    if (inDay == 0) return 10;
    // Milliseconds are dropped, yet they count as a time of day: half a second past midnight
    // prints 00:00:00 rather than the date alone.
    const int seconds = int(inDay / 1000);
    text[10] = ' ', two(11, seconds / 3600), text[13] = ':', two(14, seconds / 60 % 60), text[16] = ':';
    two(17, seconds % 60);
    return 19;
}

QString defaultDateText(const QDateTime& value)
{
    if (!value.isValid()) return QString();
    char text[20];
    // Built from the date and clock fields as they read, so no time zone conversion shifts the day
    // or the hour.
    const size_t length = defaultDateText(
        (value.date().toJulianDay() - unixEpochDay) * msecsPerDay + value.time().msecsSinceStartOfDay(), text);
    if (length == 0) return formatDate(value, value.time() == QTime(0, 0) ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss");
    return QString::fromLatin1(text, qsizetype(length));
}

size_t shortPlainNumber(double value, char (&text)[plainNumberChars])
{
    auto [end, ec] = std::to_chars(text, text + plainNumberChars, value);
    // Without a format argument to_chars picks the shorter notation, so even 100000 comes out as
    // "1e+05" and is refused here.
    if (ec != std::errc() || std::find(text, end, 'e') != end) return 0;
    std::replace(text, end, '.', char(decimalMark.unicode()));
    return size_t(end - text);
}

QString plainNumber(double value)
{
    char text[plainNumberChars];
    if (const size_t length = shortPlainNumber(value, text)) return QString::fromLatin1(text, qsizetype(length));
    // With ten decimals there is a point in the text, which keeps the pattern off the integer's
    // zeros: 100000.0000000000 loses only its tail. The trimming must precede the comma, as the
    // pattern looks for a point.
    return QString::number(value, 'f', 10).remove(QRegularExpression("\\.?0+$")).replace('.', decimalMark);
}

QString amountText(double value, const QString& format, bool blankWhenZero)
{
    // Exact zero is caught first, which also covers an empty format, where no zeroText exists to
    // compare with.
    if (blankWhenZero && value == 0) return QString();
    if (format.isEmpty()) return plainNumber(value);
    const NumberFormat& f = numberFormat(format);
    QString text = f.format(value);
    // Comparing texts also blanks values that round to zero: 0.004 in "0.00" prints the same
    // "0,00" as zero does.
    if (blankWhenZero && text == f.zeroText) return QString();
    return text;
}

} // namespace report
