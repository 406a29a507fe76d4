#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QIODevice;

namespace filing::ecd {

// A text as an ECD field holds it: ISO-8859-1, every other character written as its nearest
// Latin-1 letters ("ł" as "l", "“" as '"', "€" as "EUR") or "?" when it has none, control
// characters and the field separator "|" as blanks, blanks around trimmed.
QByteArray fieldText(const QString& text);

// An amount in cents as a field: digits and a decimal comma, no sign ("1255,42", "0,00").
QByteArray amountText(long long cents);
// The debit or credit indicator of a signed balance (debit positive): "D" for zero too.
inline const char* debitOrCredit(long long cents)
{
    return cents < 0 ? "C" : "D";
}
// An amount and a balance as the violations say them: "1255,42", "1255,42 C".
QString amountForUser(long long cents);
QString balanceForUser(long long cents);
// An amount as the database gives it, in cents: read as its shortest decimal text, so 0.1 is
// 10 cents exactly. Empty when it has more than two decimals.
std::optional<long long> centsOf(double amount);

// ddmmaaaa and mmaaaa.
QByteArray dayText(const QDate& day);

// The file's lines: each "|field|field|...|" and CR LF, counted by record type and by block.
class EcdLines
{
public:
    explicit EcdLines(QIODevice& out) : m_out(out) {}

    // A record: its type first, then its fields (already as field text).
    void write(const char* record, std::initializer_list<QByteArray> fields)
    {
        write(record, fields.begin(), fields.end());
    }
    void write(const char* record, const std::vector<QByteArray>& fields)
    {
        write(record, fields.data(), fields.data() + fields.size());
    }

    // Hands what is buffered to the device (the lines go in blocks, not one write each).
    void flush();

    long long lines() const { return m_lines; }
    long long count(const QByteArray& record) const { return m_byRecord.value(record); }
    // The record types written, in the order first written.
    const QList<QByteArray>& records() const { return m_order; }
    // SHA-1 of every byte written.
    QByteArray hash() const { return m_hash.result(); }
    // Lines of the block the record belongs to (its first character), so far.
    long long blockLines(char block) const { return m_byBlock.value(block); }

private:
    void write(const char* record, const QByteArray* first, const QByteArray* last);
    void tally(const QByteArray& record);
    QIODevice& m_out;
    QByteArray m_pending;
    QCryptographicHash m_hash{QCryptographicHash::Sha1};
    long long m_lines = 0;
    QHash<QByteArray, long long> m_byRecord;
    QHash<char, long long> m_byBlock;
    QList<QByteArray> m_order;
};

} // namespace filing::ecd
