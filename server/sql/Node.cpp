/*
 * Builds the token tree, turns it back into text and offers the searches and comma splitting that
 * the passes share. Rendering goes back and forth between renderInto, which walks one level and
 * remembers the previous node, and renderNode, which decides on the blank before a node and calls
 * renderInto again for a group. Blanks are not stored in the tree, so spacing depends on these
 * rules alone.
 */
#include "server/sql/Node.h"

namespace server::sql {

// The mark is an ordinary group whose single child is a plus sign, so code that walks groups must
// test for it before descending.
bool Node::isOuterMark() const
{
    return kind == Kind::Group && children.size() == 1 && children[0].isSymbol("+");
}

Node Node::word(const QString& text)
{
    Node n;
    n.kind = Kind::Word;
    n.text = text;
    return n;
}

Node Node::symbol(const QString& text)
{
    Node n;
    n.kind = Kind::Symbol;
    n.text = text;
    return n;
}

Node Node::group(std::vector<Node> children)
{
    Node n;
    n.kind = Kind::Group;
    n.children = std::move(children);
    return n;
}

Node Node::number(const QString& text)
{
    Node n;
    n.kind = Kind::Number;
    n.text = text;
    return n;
}

namespace {

// These symbols follow the previous token without a blank, as in A.ID, B.ID; the blank after a
// comma comes from the node that follows it.
bool gluesLeft(const Node& n)
{
    return n.isSymbol(",") || n.isSymbol(".") || n.isSymbol(";");
}

// Keywords keep a blank before a parenthesis; a function name does not, so that an
// expression column is named as written: COUNT(*).
bool isKeyword(const QString& w)
{
    static const char* const keywords[] = {"AND",  "OR",      "NOT",    "IN",     "IS",        "AS",        "ON",
                                           "FROM", "WHERE",   "SELECT", "EXISTS", "THEN",      "ELSE",      "WHEN",
                                           "BY",   "JOIN",    "UNION",  "ALL",    "EXCEPT",    "INTERSECT", "VALUES",
                                           "INTO", "BETWEEN", "LIKE",   "WITH",   "RECURSIVE", "DISTINCT",  "CASE",
                                           "END",  "ASC",     "DESC",   "LIMIT",  "SET",       "RETURNING", "USING"};
    for (const char* k : keywords)
        if (w == QLatin1String(k)) return true;
    return false;
}

void renderInto(QString& out, const Seq& seq);

// The previous node matters only for a group: after a word that is no keyword the parenthesis
// follows directly, giving COUNT(*) but IN (1, 2).
void renderNode(QString& out, const Node& node, bool first, const Node* previous)
{
    // A prefix is set off by blanks, even before a comma or a parenthesis. One that ends in a
    // newline gets no blank after it, since the newline already separates it from the token.
    if (!node.prefix.isEmpty()) {
        if (!out.isEmpty() && !out.endsWith(' ') && !out.endsWith('\n')) out += ' ';
        out += node.prefix;
        if (!out.endsWith('\n')) out += ' ';
    } else if (!first && !gluesLeft(node) && !out.isEmpty() && !out.endsWith('(') && !out.endsWith('.')
               && !out.endsWith(' ') && !out.endsWith('\n')
               && !(node.isGroup() && previous && previous->isWord() && !isKeyword(previous->text))) {
        out += ' ';
    }
    if (node.kind == Kind::Group) {
        out += '(';
        renderInto(out, node.children);
        out += ')';
    } else {
        out += node.text;
    }
}

void renderInto(QString& out, const Seq& seq)
{
    bool first = true;
    const Node* previous = nullptr;
    for (const Node& n : seq) {
        renderNode(out, n, first, previous);
        first = false;
        previous = &n;
    }
}

} // namespace

QString render(const Seq& seq)
{
    QString out;
    renderInto(out, seq);
    return out;
}

QString render(const Node& node)
{
    QString out;
    renderNode(out, node, true, nullptr);
    return out;
}

// Commas inside a group belong to its children and do not split. Empty parts between commas are
// kept, so A,,B gives three parts, but an empty sequence gives none rather than one empty part.
std::vector<Seq> splitCommas(const Seq& seq)
{
    std::vector<Seq> parts(1);
    for (const Node& n : seq) {
        if (n.isSymbol(",")) parts.emplace_back();
        else parts.back().push_back(n);
    }
    if (parts.size() == 1 && parts[0].empty()) parts.clear();
    return parts;
}

Seq joinCommas(const std::vector<Seq>& parts)
{
    Seq out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back(Node::symbol(","));
        out.insert(out.end(), parts[i].begin(), parts[i].end());
    }
    return out;
}

// Looks at this level only, unlike containsWord, so a word inside a subquery is not found.
int findWord(const Seq& seq, const char* word, int from)
{
    for (int i = from; i < int(seq.size()); ++i)
        if (seq[i].isWord(word)) return i;
    return -1;
}

bool containsWord(const Seq& seq, const char* word)
{
    for (const Node& n : seq) {
        if (n.isWord(word)) return true;
        if (n.isGroup() && containsWord(n.children, word)) return true;
    }
    return false;
}

bool containsOuterMark(const Seq& seq)
{
    for (const Node& n : seq) {
        if (n.isOuterMark()) return true;
        if (n.isGroup() && containsOuterMark(n.children)) return true;
    }
    return false;
}

} // namespace server::sql
