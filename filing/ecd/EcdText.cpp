/*
 * Turns texts, amounts and dates into the bytes of a Latin-1 file and writes them as lines of
 * fields between bars. EcdLines copies fields as they come, so a text has to pass through
 * fieldText first, or a bar or line break inside it would split the record. Lines gather in a
 * buffer that flush() hands to the device and then to the hash; the caller flushes after the last
 * line, before reading the hash.
 */
#include "filing/ecd/EcdText.h"

#include <QIODevice>
#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace filing::ecd {

namespace {

// Characters outside Latin-1 that no decomposition brings into it.
QString latinFor(QChar c)
{
    switch (c.unicode()) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032:
        return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
        return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
        return "-";
    case 0x2022:
        return "*";
    case 0x20AC:
        return "EUR";
    case 0x0141:
        return "L";
    case 0x0142:
        return "l";
    case 0x0152:
        return "OE";
    case 0x0153:
        return "oe";
    case 0x0110:
        return "D";
    case 0x0111:
        return "d";
    case 0x0131:
        return "i";
    default:
        return {};
    }
}

void appendLatin(QByteArray& out, QChar c)
{
    const ushort u = c.unicode();
    // Tested first because these codes also lie below 0xFF and would otherwise be copied as they
    // are.
    if (u < 32 || u == 127 || c == '|') out += ' ';
    else if (u <= 0xFF) out += char(u);
    else if (const QString mapped = latinFor(c); !mapped.isEmpty()) out += mapped.toLatin1();
    else {
        // a letter with marks Latin-1 lacks ("ă", "ș"): its base letter, the marks dropped
        const QString parts = QString(c).normalized(QString::NormalizationForm_KD);
        bool any = false;
        // Marks are skipped, but another character beyond Latin-1 ends the loop. "ș" decomposes
        // into "s" and a mark, so "s" is written.
        for (QChar p : parts) {
            if (p.unicode() <= 0xFF && p.unicode() >= 32) {
                out += char(p.unicode());
                any = true;
            } else if (p.category() != QChar::Mark_NonSpacing) {
                break;
            }
        }
        if (!any) out += '?';
    }
}

} // namespace

QByteArray fieldText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size()) {
            ++i; // a character beyond the basic plane (an emoji): nothing in Latin-1 stands for it
            out += '?';
            continue;
        }
        appendLatin(out, c);
    }
    // Trimmed last, so that blanks put in place of control characters or bars at the ends go too.
    return out.trimmed();
}

QByteArray amountText(long long cents)
{
    // Negated as unsigned, since the smallest long long has no positive counterpart.
    const unsigned long long v = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : cents;
    QByteArray out = QByteArray::number(v / 100);
    out += ',';
    const int c = int(v % 100);
    out += char('0' + c / 10);
    out += char('0' + c % 10);
    return out;
}

QString amountForUser(long long cents)
{
    return QString::fromLatin1(amountText(cents));
}

QString balanceForUser(long long cents)
{
    return amountForUser(cents) + " " + debitOrCredit(cents);
}

std::optional<long long> centsOf(double amount)
{
    // Below 9e16 the cents stay under 9e18, which a long long still holds.
    if (!std::isfinite(amount) || std::fabs(amount) >= 9e16) return std::nullopt;
    // the shortest text that reads back as the same double is the decimal the database meant
    const QByteArray text = QByteArray::number(amount, 'f', QLocale::FloatingPointShortest);
    const bool negative = text.startsWith('-');
    const QByteArray digits = negative ? text.mid(1) : text;
    const qsizetype point = digits.indexOf('.');
    const QByteArray whole = point < 0 ? digits : digits.left(point);
    QByteArray decimals = point < 0 ? QByteArray() : digits.mid(point + 1);
    if (decimals.size() > 2) return std::nullopt;
    // Without the padding the "1" of 0.1 would count as 1 cent instead of 10.
    decimals = decimals.leftJustified(2, '0');
    const long long cents = whole.toLongLong() * 100 + decimals.toLongLong();
    return negative ? -cents : cents;
}

QByteArray dayText(const QDate& day)
{
    return day.toString("ddMMyyyy").toLatin1();
}

void EcdLines::tally(const QByteArray& record)
{
    auto it = m_byRecord.find(record);
    if (it == m_byRecord.end()) {
        m_byRecord.insert(record, 1);
        m_order.append(record);
    } else {
        ++*it;
    }
    // The first character is the block, so "I155" counts under I; the record type must not be
    // empty.
    ++m_byBlock[record.at(0)];
    ++m_lines;
}

void EcdLines::write(const char* record, const QByteArray* first, const QByteArray* last)
{
    m_pending += '|';
    m_pending += record;
    m_pending += '|';
    for (const QByteArray* f = first; f != last; ++f) {
        m_pending += *f;
        m_pending += '|';
    }
    m_pending += "\r\n";
    tally(QByteArray(record));
    if (m_pending.size() >= 1 << 16) flush();
}

void EcdLines::flush()
{
    if (m_pending.isEmpty()) return;
    if (m_out.write(m_pending) != m_pending.size()) throw std::runtime_error(m_out.errorString().toStdString());
    // Hashed only after the device has taken the bytes: a short write throws first and leaves the
    // buffer as it was.
    m_hash.addData(m_pending);
    m_pending.clear();
}

} // namespace filing::ecd
