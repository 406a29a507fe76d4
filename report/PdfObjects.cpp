/*
 * Writes PDF values as the bytes the file holds. A Value is serialized when it is made, while
 * Array and Dictionary collect Values and join them only when bytes() is called. Turning either
 * into a Value therefore takes its bytes as they are at that moment, and a later add or set does
 * not reach it. Dictionary writes its keys through Value::name, so they are given unescaped and
 * without a slash.
 */
#include "report/PdfObjects.h"

#include <cmath>

namespace report::pdf {

namespace {

// The characters a name writes as #xx: outside the printable ASCII range, and PDF's delimiters.
bool escapedInName(unsigned char c)
{
    if (c < 0x21 || c > 0x7e) return true;
    switch (c) {
    case '#':
    case '/':
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '%':
        return true;
    default:
        return false;
    }
}

} // namespace

void appendEscaped(std::string& out, char byte)
{
    switch (byte) {
    case '(':
    case ')':
    case '\\':
        out += '\\';
        out += byte;
        break;
    case '\r':
        out += "\\r";
        break;
    case '\n':
        out += "\\n";
        break;
    // Everything else goes out raw, zero bytes included, which two-byte glyph numbers are full of.
    default:
        out += byte;
    }
}

Value Value::null()
{
    return Value("null");
}

Value Value::boolean(bool b)
{
    return Value(b ? "true" : "false");
}

Value Value::integer(long long n)
{
    return Value(QByteArray::number(n));
}

Value Value::real(double n, int decimals)
{
    if (!std::isfinite(n)) n = 0; // a measure gone wrong must not become an undefined token
    QByteArray text = QByteArray::number(n, 'f', decimals);
    // Zeros are stripped only after a point, so 100 with no decimals keeps its own; 2.500 becomes
    // 2.5 and 3.000 becomes 3.
    if (text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    // By now -0.0001 at three decimals has been cut down to -0.
    if (text == "-0") text = "0";
    return Value(text);
}

Value Value::name(const QByteArray& name)
{
    QByteArray out = "/";
    for (char ch : name) {
        // Unsigned, so that bytes from 0x80 up compare above 0x7e and give two hex digits: 0xE9
        // becomes #E9, and a space #20.
        const auto c = static_cast<unsigned char>(ch);
        if (escapedInName(c)) out += '#' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        else out += ch;
    }
    return Value(out);
}

Value Value::literal(const QByteArray& bytes)
{
    std::string out = "(";
    for (char c : bytes) appendEscaped(out, c);
    out += ')';
    return Value(QByteArray(out.data(), qsizetype(out.size())));
}

Value Value::hex(const QByteArray& bytes)
{
    return Value("<" + bytes.toHex().toUpper() + ">");
}

Value Value::text(const QString& text)
{
    QByteArray utf16 = "\xFE\xFF";
    // High byte first; a character above U+FFFF goes out as its two surrogates.
    for (QChar c : text) utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xff);
    return hex(utf16);
}

Value Value::ref(int object)
{
    return Value(QByteArray::number(object) + " 0 R");
}

Value::Value(const Array& array) : m_bytes(array.bytes()) {}

Value::Value(const Dictionary& dictionary) : m_bytes(dictionary.bytes()) {}

Array::Array(std::initializer_list<Value> values) : m_values(values) {}

Array& Array::add(const Value& value)
{
    m_values.push_back(value);
    return *this;
}

QByteArray Array::bytes() const
{
    QByteArray out = "[";
    for (size_t i = 0; i < m_values.size(); ++i) out += (i ? " " : "") + m_values[i].bytes();
    return out + "]";
}

Dictionary& Dictionary::set(const QByteArray& key, const Value& value)
{
    for (auto& [k, v] : m_entries)
        if (k == key) {
            v = value;
            return *this;
        }
    m_entries.emplace_back(key, value);
    return *this;
}

bool Dictionary::has(const QByteArray& key) const
{
    for (const auto& entry : m_entries)
        if (entry.first == key) return true;
    return false;
}

QByteArray Dictionary::bytes() const
{
    QByteArray out = "<<";
    for (const auto& [key, value] : m_entries) out += " " + Value::name(key).bytes() + " " + value.bytes();
    return out + " >>";
}

} // namespace report::pdf
