#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace report::pdf {

// One byte of a literal string as the file holds it: its delimiters and the escape escaped, and
// line ends too, which a reader would otherwise take as any line end. Content streams write
// their texts with it as well.
void appendEscaped(std::string& out, char byte);

class Array;
class Dictionary;

// A value of a PDF object: a number, a name, a string, a reference, an array or a dictionary,
// kept as the bytes the file holds for it. Every escaping PDF asks for is done here, once: a
// name's delimiters as #xx, a string's parentheses and backslashes, a text as UTF-16 with its
// byte-order mark.
class Value
{
public:
    static Value null();
    static Value boolean(bool b);
    static Value integer(long long n);
    // A real number with at most `decimals` decimals, no exponent (PDF has none).
    static Value real(double n, int decimals = 3);
    static Value name(const QByteArray& name); // without its slash
    static Value literal(const QByteArray& bytes);
    static Value hex(const QByteArray& bytes);
    static Value text(const QString& text); // a text string: UTF-16BE with its byte-order mark
    static Value ref(int object);
    Value(const Array& array);
    Value(const Dictionary& dictionary);

    const QByteArray& bytes() const { return m_bytes; }

private:
    explicit Value(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    QByteArray m_bytes;
};

class Array
{
public:
    Array() = default;
    Array(std::initializer_list<Value> values);
    Array& add(const Value& value);
    bool empty() const { return m_values.empty(); }
    QByteArray bytes() const;

private:
    std::vector<Value> m_values;
};

// Keys in the order they were set; setting a key again replaces its value.
class Dictionary
{
public:
    Dictionary& set(const QByteArray& key, const Value& value);
    bool has(const QByteArray& key) const;
    QByteArray bytes() const;

private:
    std::vector<std::pair<QByteArray, Value>> m_entries;
};

} // namespace report::pdf
