/*
 * Turns SQL text into a tree in a single forward pass. readUntilClose collects the nodes of one
 * parenthesis level and calls itself at each "(", while readToken cuts one token at m_pos and
 * leaves m_pos just after it. Comments gather in m_pending until take attaches them to the next
 * token as its prefix. Unquoted words and parameter names are put in upper case, so later passes
 * can compare them directly; strings and quoted names keep their exact text, quotes included.
 */
#include "server/sql/Tokenizer.h"

namespace server::sql {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == '_';
}
bool isIdentPart(QChar c)
{
    // Also used for the first character after ":", so a numbered parameter such as :1 is accepted
    // although a word can't start with a digit.
    return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#';
}

class Reader
{
public:
    explicit Reader(const QString& s) : m_s(s) {}

    Seq readAll() { return readUntilClose(false); } // trailing comments are dropped

private:
    // A reference, not a copy: the text must outlive the reader.
    const QString& m_s;
    int m_pos = 0;
    QString m_pending; // comments waiting for the next token
    int m_depth = 0;
    static constexpr int maxDepth = 200;

    // Past the end it gives a null character, which matches none of the tests, so looking one or
    // two characters ahead needs no bounds check.
    QChar at(int i) const { return i < m_s.size() ? m_s[i] : QChar(); }

    void skipSpaceAndComments()
    {
        for (;;) {
            while (m_pos < m_s.size() && m_s[m_pos].isSpace()) ++m_pos;
            if (at(m_pos) == '-' && at(m_pos + 1) == '-') {
                int end = m_s.indexOf('\n', m_pos);
                if (end < 0) end = m_s.size();
                m_pending += "/*" + m_s.mid(m_pos + 2, end - m_pos - 2).replace("*/", "* /") + "*/";
                m_pos = end;
            } else if (at(m_pos) == '/' && at(m_pos + 1) == '*') {
                int end = m_s.indexOf("*/", m_pos + 2);
                if (end < 0) throw TranslationError("comentário não terminado no texto SQL");
                m_pending += m_s.mid(m_pos, end + 2 - m_pos);
                m_pos = end + 2;
            } else {
                return;
            }
        }
    }

    Node take(Node n)
    {
        n.prefix = m_pending;
        m_pending.clear();
        return n;
    }

    Seq readUntilClose(bool nested)
    {
        Seq seq;
        for (;;) {
            skipSpaceAndComments();
            if (m_pos >= m_s.size()) {
                if (nested) throw TranslationError("parêntese não fechado no texto SQL");
                return seq;
            }
            QChar c = m_s[m_pos];
            if (c == ')') {
                if (!nested) throw TranslationError("parêntese fechado sem abertura no texto SQL");
                ++m_pos;
                m_pending.clear(); // a comment right before ')' carries nothing
                return seq;
            }
            if (c == '(') {
                // Set aside before the recursion, or the first token inside the parentheses would
                // take the comment that belongs to the group.
                QString prefix = m_pending;
                m_pending.clear();
                ++m_pos;
                // every pass walks the groups by recursion: a depth no statement needs is refused
                if (++m_depth > maxDepth)
                    throw TranslationError(QString::fromUtf8("parênteses aninhados demais no texto SQL (mais de %1 "
                                                             "níveis)")
                                               .arg(maxDepth));
                Node g = Node::group(readUntilClose(true));
                --m_depth;
                g.prefix = prefix;
                seq.push_back(std::move(g));
                continue;
            }
            seq.push_back(readToken());
        }
    }

    Node readToken()
    {
        QChar c = m_s[m_pos];
        int start = m_pos;
        if (c == '\'') {
            ++m_pos;
            for (;;) {
                if (m_pos >= m_s.size()) throw TranslationError("texto entre apóstrofos não terminado no SQL");
                if (m_s[m_pos] == '\'') {
                    // A doubled apostrophe is part of the string: 'D''OURO' is one token, kept
                    // with both apostrophes as written.
                    if (at(m_pos + 1) == '\'') {
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                ++m_pos;
            }
            Node n;
            n.kind = Kind::String;
            n.text = m_s.mid(start, m_pos - start);
            return take(n);
        }
        if (c == '"') {
            int end = m_s.indexOf('"', m_pos + 1);
            if (end < 0) throw TranslationError("identificador entre aspas não terminado no SQL");
            Node n;
            n.kind = Kind::Quoted;
            n.text = m_s.mid(m_pos, end + 1 - m_pos);
            m_pos = end + 1;
            return take(n);
        }
        // ":=" doesn't match here, since "=" can't be part of a name, and is read below as an
        // operator.
        if (c == ':' && (isIdentPart(at(m_pos + 1)))) {
            ++m_pos;
            while (m_pos < m_s.size() && isIdentPart(m_s[m_pos])) ++m_pos;
            Node n;
            n.kind = Kind::Parameter;
            n.text = m_s.mid(start, m_pos - start).toUpper();
            return take(n);
        }
        if (c.isDigit() || (c == '.' && at(m_pos + 1).isDigit())) {
            while (m_pos < m_s.size() && m_s[m_pos].isDigit()) ++m_pos;
            // Two dots are a range, not a decimal point: "1..10" gives 1, two dot symbols and 10.
            if (at(m_pos) == '.' && at(m_pos + 1) != '.') {
                ++m_pos;
                while (m_pos < m_s.size() && m_s[m_pos].isDigit()) ++m_pos;
            }
            // The exponent needs a digit, so "1E5" and "1E-5" are single numbers, while in "1EX"
            // the number ends at 1 and EX is a word. The step of 2 passes the E and the sign or
            // first digit.
            if ((at(m_pos) == 'e' || at(m_pos) == 'E')
                && (at(m_pos + 1).isDigit()
                    || ((at(m_pos + 1) == '+' || at(m_pos + 1) == '-') && at(m_pos + 2).isDigit()))) {
                m_pos += 2;
                while (m_pos < m_s.size() && m_s[m_pos].isDigit()) ++m_pos;
            }
            return take(Node::number(m_s.mid(start, m_pos - start)));
        }
        if (isIdentStart(c)) {
            while (m_pos < m_s.size() && isIdentPart(m_s[m_pos])) ++m_pos;
            return take(Node::word(m_s.mid(start, m_pos - start).toUpper()));
        }
        // Tried before single characters, or "<=" would split into "<" and "=". "^=" is stored as
        // "<>", leaving later passes one spelling fewer to know.
        static const char* twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>"};
        for (const char* op : twoChar) {
            if (m_s.mid(m_pos, 2) == QLatin1String(op)) {
                m_pos += 2;
                QString text = QLatin1String(op);
                if (text == "^=") text = "<>";
                return take(Node::symbol(text));
            }
        }
        ++m_pos;
        return take(Node::symbol(QString(c)));
    }
};

} // namespace

Seq tokenize(const QString& sql)
{
    return Reader(sql).readAll();
}

} // namespace server::sql
