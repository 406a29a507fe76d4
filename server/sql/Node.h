#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

namespace server::sql {

// A statement that the dialect front end refuses: it names the construct so that nobody runs
// a text whose meaning would silently change.
class TranslationError : public std::runtime_error
{
public:
    explicit TranslationError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

enum class Kind { Word, Quoted, String, Number, Parameter, Symbol, Group };

// One token of a statement, or a parenthesised group holding its own tokens. Words are kept in
// upper case (unquoted identifiers and keywords are case-insensitive); comments travel in
// `prefix` so optimizer hints and program tags survive translation.
struct Node
{
    Kind kind = Kind::Symbol;
    QString text;
    QString prefix;
    std::vector<Node> children;

    bool isWord() const { return kind == Kind::Word; }
    bool isWord(const char* word) const { return kind == Kind::Word && text == QLatin1String(word); }
    bool isSymbol(const char* symbol) const { return kind == Kind::Symbol && text == QLatin1String(symbol); }
    bool isGroup() const { return kind == Kind::Group; }
    // The outer-join mark "(+)".
    bool isOuterMark() const;

    static Node word(const QString& text);
    static Node symbol(const QString& text);
    static Node group(std::vector<Node> children);
    static Node number(const QString& text);
};

using Seq = std::vector<Node>;

QString render(const Seq& seq);
QString render(const Node& node);

// Splits a sequence at its top-level commas.
std::vector<Seq> splitCommas(const Seq& seq);
Seq joinCommas(const std::vector<Seq>& parts);
// Index of the first word `word` at this level, from `from`, or -1.
int findWord(const Seq& seq, const char* word, int from = 0);
bool containsWord(const Seq& seq, const char* word); // at any depth
bool containsOuterMark(const Seq& seq);              // at any depth

} // namespace server::sql
