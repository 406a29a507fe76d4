/*
 * Converts numbers and dates to and from text by Oracle's conventions, with the decimal and group
 * marks given by the caller. The number readers and writers work on a plain '.' form and bring in
 * the caller's mark at the edges. Both Oracle date functions first split the format model with
 * formatElements and then walk its elements in order, one appending text, the other advancing a
 * position through it. Input or a format that does not fit gives nullopt, and a parser must use up
 * the whole text to succeed.
 */
#include "base/NumberText.h"

#include <QRegularExpression>
#include <cmath>

namespace base {

QString oracleNumberText(double value, QChar decimal)
{
    // Zero leaves here because the logarithm below has no finite value for it; negative zero also
    // compares equal and loses its sign.
    if (value == 0) return "0";
    if (std::fabs(value) < 1e15 && value == std::floor(value)) return QString::number(static_cast<long long>(value));
    // 15 significant digits: what a double holds reliably, and what Oracle shows of one
    QString text = QString::number(value, 'f', std::max(0, 14 - int(std::floor(std::log10(std::fabs(value))))));
    // Without a point the zeros at the end belong to the integer and must stay.
    if (text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    if (text.startsWith("0.")) text.remove(0, 1);
    else if (text.startsWith("-0.")) text.remove(1, 1);
    // The mark is swapped last, since the trimming above looks for '.'.
    text.replace('.', decimal);
    return text;
}

std::optional<double> parseOracleNumber(const QString& text, QChar decimal)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    QString normal;
    if (t[i] == '+' || t[i] == '-') normal += t[i++];
    int digits = 0;
    while (i < t.size() && t[i].isDigit()) normal += t[i++], ++digits;
    if (i < t.size() && t[i] == decimal) {
        normal += '.';
        ++i;
        while (i < t.size() && t[i].isDigit()) normal += t[i++], ++digits;
    }
    // One digit on either side of the mark is enough: "5." and ".5" pass, a lone mark or sign does
    // not.
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) normal += t[i++];
        int expDigits = 0;
        while (i < t.size() && t[i].isDigit()) normal += t[i++], ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    // Anything left over refuses the text, such as "1,5" when the mark is '.'.
    if (i != t.size()) return std::nullopt;
    bool ok = false;
    double v = normal.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<QString> formatOracleNumber(double value, const QString& format, QChar decimal, QChar group)
{
    QString f = format.toUpper();
    bool fm = f.startsWith("FM");
    if (fm) f = f.mid(2);
    // The first pass checks the format and counts its positions; a second decimal mark, or a group
    // separator after the first, is refused.
    int point = -1;
    int intDigits = 0, fracDigits = 0;
    for (int i = 0; i < f.size(); ++i) {
        QChar c = f[i];
        if (c == '0' || c == '9') {
            if (point < 0) ++intDigits;
            else ++fracDigits;
        } else if (c == '.' || c == 'D') {
            if (point >= 0) return std::nullopt;
            point = i;
        } else if (c == ',' || c == 'G') {
            if (point >= 0) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    const bool negative = value < 0;
    // Rounding to the format's decimals comes before the split, so a carry reaches the integer
    // part: 9.996 with two decimals becomes 1000, then "10" and "00".
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, fracDigits));
    QString digits = QString::number(scaled, 'f', 0);
    while (digits.size() < fracDigits + 1) digits.prepend('0');
    QString intPart = digits.left(digits.size() - fracDigits);
    QString fracPart = digits.right(fracDigits);
    // A zero integer part counts as no digits, so 0.5 shows a 0 before the mark only where the
    // format has a 0 there.
    if (intPart == "0") intPart.clear();
    // A number too wide for the format is shown as # marks, one more than the format's length
    // without FM.
    if (intPart.size() > intDigits) return QString(f.size() + 1, '#');

    // Fill the integer positions from the right.
    QString out;
    int pending = intPart.size();
    int intPos = 0;
    bool leading = true;
    const int intEnd = point >= 0 ? point : f.size();
    // first format position whose digit is forced by a 0 (or by the number itself)
    int firstZero = intEnd;
    for (int i = 0; i < intEnd; ++i)
        if (f[i] == '0') {
            firstZero = i;
            break;
        }
    int digitIndex = 0;
    for (int i = 0; i < intEnd; ++i) {
        QChar c = f[i];
        if (c == '0' || c == '9') {
            // pending stays the full digit count while remaining shrinks, so the digits line up on
            // the right: 12 in 9999 leaves two positions blank, then prints 1 and 2.
            int remaining = intDigits - intPos; // positions left including this one
            ++intPos;
            if (remaining <= pending) {
                out += intPart[digitIndex++];
                leading = false;
            } else if (i >= firstZero) {
                out += '0';
                leading = false;
            } else {
                if (!fm) out += ' ';
            }
        } else { // group separator
            // A separator before the first printed digit would stand alone, so it becomes a blank,
            // or nothing under FM.
            if (leading) {
                if (!fm) out += ' ';
            } else {
                out += (c == 'G' ? group : QChar(','));
            }
        }
    }
    if (point >= 0) {
        out += (f[point] == 'D' ? decimal : QChar('.'));
        out += fracPart;
    } else if (out.trimmed().isEmpty()) {
        // Zero in a format of nines alone has printed no digit yet; the last position takes a 0.
        out = out.left(out.size() - 1) + '0';
    }
    // sign position in front of the first printed character
    int firstChar = 0;
    while (firstChar < out.size() && out[firstChar] == ' ') ++firstChar;
    // A negative value that rounds to zero gets no minus: -0.001 with 990D00 prints as 0 does.
    QString sign = negative && scaled != 0 ? "-" : (fm ? "" : " ");
    out.insert(firstChar, sign);
    return out;
}

QString isoDateText(const QDateTime& dt)
{
    return dt.toString("yyyy-MM-dd HH:mm:ss");
}

std::optional<QDateTime> parseIsoDate(const QString& text)
{
    static const QRegularExpression re("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?$");
    auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Time parts absent from the text are empty captures, which toInt reads as 0, so a bare date
    // means midnight.
    QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    return QDateTime(d, t);
}

namespace {

const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Splits a format model into its elements, longest first.
QStringList formatElements(const QString& format)
{
    // The order matters: were HH tried before HH24, the 24 left behind would match nothing and the
    // whole model would be refused.
    static const char* elements[] = {"HH24", "YYYY", "HH12", "MON", "DD", "MM", "YY", "RR", "HH", "MI", "SS"};
    QStringList out;
    QString f = format.toUpper();
    for (int i = 0; i < f.size();) {
        bool matched = false;
        for (const char* e : elements) {
            QString el = QLatin1String(e);
            if (f.mid(i, el.size()) == el) {
                out << el;
                i += el.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            // An empty list means an unknown letter or digit, or an empty format; both callers
            // answer it with nullopt.
            if (f[i].isLetterOrNumber()) return {};
            out << QString(format[i]);
            ++i;
        }
    }
    return out;
}

} // namespace

std::optional<QString> formatOracleDate(const QDateTime& dt, const QString& format)
{
    QStringList els = formatElements(format);
    if (els.isEmpty()) return std::nullopt;
    QString out;
    for (const QString& e : els) {
        // For HH and HH12, Qt counts hours to twelve only beside an am/pm mark, so one is added
        // and cut off again: 15:00 gives "03 pm", then "03".
        if (e == "DD") out += dt.toString("dd");
        else if (e == "MM") out += dt.toString("MM");
        else if (e == "MON") out += QLatin1String(months[dt.date().month() - 1]);
        else if (e == "YYYY") out += dt.toString("yyyy");
        else if (e == "YY" || e == "RR") out += dt.toString("yy");
        else if (e == "HH24") out += dt.toString("HH");
        else if (e == "HH" || e == "HH12") out += dt.toString("hh ap").left(2);
        else if (e == "MI") out += dt.toString("mm");
        else if (e == "SS") out += dt.toString("ss");
        else out += e;
    }
    return out;
}

std::optional<QDateTime> parseOracleDate(const QString& text, const QString& format)
{
    QStringList els = formatElements(format);
    if (els.isEmpty()) return std::nullopt;
    QString t = text.trimmed();
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int pos = 0;
    // Reads up to maxDigits digits from pos and moves past them, failing if there are none;
    // "5/3/2025" therefore fits DD/MM/YYYY, and so does "15032025" the model DDMMYYYY.
    auto number = [&](int maxDigits, int& out) {
        int start = pos;
        while (pos < t.size() && pos - start < maxDigits && t[pos].isDigit()) ++pos;
        if (pos == start) return false;
        out = t.mid(start, pos - start).toInt();
        return true;
    };
    for (const QString& e : els) {
        if (pos >= t.size()) break; // Oracle accepts a shorter text: the rest defaults
        bool ok = true;
        if (e == "DD") ok = number(2, day);
        else if (e == "MM") ok = number(2, month);
        else if (e == "MON") {
            ok = false;
            for (int m = 0; m < 12; ++m)
                if (t.mid(pos, 3).toUpper() == QLatin1String(months[m])) {
                    month = m + 1;
                    pos += 3;
                    ok = true;
                }
        } else if (e == "YYYY") ok = number(4, year);
        else if (e == "YY" || e == "RR") {
            int start = pos;
            ok = number(4, year);
            // Short years get a century: 99 is 1999 under RR but 2099 under YY, and 49 is 2049
            // under both. Four digits are kept as written.
            if (ok && pos - start <= 2) year += (e == "RR" && year >= 50) ? 1900 : 2000;
        } else if (e == "HH24" || e == "HH" || e == "HH12") ok = number(2, hour);
        else if (e == "MI") ok = number(2, minute);
        else if (e == "SS") ok = number(2, second);
        else {
            // Any punctuation or blank stands for any other, so "15-03-2025" is read by
            // DD/MM/YYYY.
            if (t[pos].isLetterOrNumber()) ok = false;
            else ++pos;
        }
        if (!ok) return std::nullopt;
    }
    if (pos != t.size()) return std::nullopt;
    // The elements were read without range checks; a 31 February or an hour of 25 is caught here.
    QDate d(year, month, day);
    QTime tm(hour, minute, second);
    if (!d.isValid() || !tm.isValid()) return std::nullopt;
    return QDateTime(d, tm);
}

} // namespace base
