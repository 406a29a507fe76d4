#include "report/Format.h"

#include <QRegularExpression>
#include <QStringList>
#include <charconv>
#include <cmath>

namespace report {

namespace {

const QChar decimalMark = ',';
const QChar groupMark = '.';

// |value| rounded half away from zero to `places` decimals, as its integer and fraction digits.
void roundedDigits(double value, int places, QString& integer, QString& fraction)
{
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    (void)ec;
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    qsizetype point = text.indexOf('.');
    integer = point < 0 ? text : text.left(point);
    fraction = point < 0 ? QString() : text.mid(point + 1);
    if (fraction.size() > places) {
        bool up = fraction[places] >= '5';
        fraction.truncate(places);
        if (up) {
            // carry through the fraction and then the integer
            QString digits = integer + fraction;
            int i = int(digits.size()) - 1;
            for (; i >= 0; --i) {
                if (digits[i] == '9') {
                    digits[i] = '0';
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0) digits.prepend('1');
            integer = digits.left(digits.size() - places);
            fraction = digits.right(places);
        }
    }
    while (fraction.size() < places) fraction += '0';
    while (integer.size() > 1 && integer.startsWith('0')) integer.remove(0, 1);
}

QStringList sections(const QString& format)
{
    QStringList out{QString()};
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            out.last() += c;
            continue;
        }
        if (c == '"' || c == '\'') quote = c;
        if (c == ';') {
            out << QString();
            continue;
        }
        out.last() += c;
    }
    return out;
}

QString applySection(double value, const QString& section)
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
    auto literal = [](const QString& s) {
        QString out;
        for (QChar c : s)
            if (c != '"' && c != '\'') out += c;
        return out;
    };
    if (first < 0) return literal(section);
    const QString prefix = literal(section.left(first)), suffix = literal(section.mid(last + 1));
    const QString number = section.mid(first, last - first + 1);
    const qsizetype point = number.indexOf('.');
    const QString intPart = point < 0 ? number : number.left(point);
    const QString fracPart = point < 0 ? QString() : number.mid(point + 1);
    const bool grouping = intPart.contains(',');
    const int minInteger = int(intPart.count('0'));
    const int places = int(fracPart.count('0') + fracPart.count('#'));
    const int minFraction = int(fracPart.lastIndexOf('0') + 1);

    QString integer, fraction;
    roundedDigits(value, places, integer, fraction);
    while (fraction.size() > minFraction && fraction.endsWith('0')) fraction.chop(1);
    if (integer == "0" && minInteger == 0) integer.clear();
    while (integer.size() < minInteger) integer.prepend('0');
    if (grouping)
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3) integer.insert(i, groupMark);
    QString out = prefix + integer;
    if (!fraction.isEmpty()) out += decimalMark + fraction;
    return out + suffix;
}

bool roundsToZero(double value, const QString& section)
{
    qsizetype point = section.indexOf('.');
    int places = 0;
    if (point >= 0)
        for (qsizetype i = point + 1; i < section.size() && (section[i] == '0' || section[i] == '#'); ++i) ++places;
    QString integer, fraction;
    roundedDigits(value, places, integer, fraction);
    return integer == "0" && fraction.count('0') == fraction.size();
}

} // namespace

QString formatNumber(double value, const QString& format)
{
    const QStringList s = sections(format);
    if (roundsToZero(value, s[0])) return applySection(0.0, s.size() >= 3 ? s[2] : s[0]);
    if (value < 0) {
        if (s.size() >= 2 && !s[1].isEmpty()) return applySection(-value, s[1]);
        return "-" + applySection(-value, s[0]);
    }
    return applySection(value, s[0]);
}

QString formatDate(const QDateTime& value, const QString& format)
{
    if (!value.isValid()) return QString();
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    const QString f = format.toLower();
    bool afterHour = false;
    for (qsizetype i = 0; i < f.size();) {
        auto run = [&](QChar c) {
            qsizetype n = 0;
            while (i + n < f.size() && f[i + n] == c) ++n;
            return n;
        };
        const QChar c = f[i];
        const qsizetype n = run(c);
        auto two = [](int v) { return QString("%1").arg(v, 2, 10, QChar('0')); };
        if (c == 'd') {
            out += n >= 2 ? two(d.day()) : QString::number(d.day());
            afterHour = false;
        } else if (c == 'm' && !afterHour) {
            out += n >= 2 ? two(d.month()) : QString::number(d.month());
        } else if (c == 'm' || c == 'n') {
            out += n >= 2 ? two(t.minute()) : QString::number(t.minute());
            afterHour = false;
        } else if (c == 'y') {
            out += n >= 3 ? QString("%1").arg(d.year(), 4, 10, QChar('0')) : two(d.year() % 100);
        } else if (c == 'h') {
            out += n >= 2 ? two(t.hour()) : QString::number(t.hour());
            afterHour = true;
        } else if (c == 's') {
            out += n >= 2 ? two(t.second()) : QString::number(t.second());
        } else {
            out += format.mid(i, n);
        }
        i += n;
    }
    return out;
}

QString plainNumber(double value)
{
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    if (text.contains('e')) text = QString::number(value, 'f', 10).remove(QRegularExpression("\\.?0+$"));
    return text.replace('.', decimalMark);
}

QString amountText(double value, const QString& format, bool blankWhenZero)
{
    if (blankWhenZero && (value == 0 || (!format.isEmpty() && formatNumber(value, format) == formatNumber(0, format))))
        return QString();
    return format.isEmpty() ? plainNumber(value) : formatNumber(value, format);
}

} // namespace report
