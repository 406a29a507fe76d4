/*
 * Takes sort terms and window clauses apart and puts them back together at the token level. Passes
 * edit the parts of a Window between splitWindow and joinWindow; parenthesized groups are single
 * nodes here, so an ORDER BY nested in one is never mistaken for the window's own.
 */
#include "server/sql/Windows.h"

namespace server::sql {

namespace {

bool isDirection(const Node& n)
{
    return n.isWord("ASC") || n.isWord("DESC");
}

} // namespace

Seq withNulls(const Seq& terms)
{
    std::vector<Seq> parts = splitCommas(terms);
    for (Seq& t : parts) {
        // A written NULLS choice is kept. Otherwise "A DESC, B" becomes "A DESC NULLS FIRST, B
        // NULLS LAST".
        if (t.empty() || findWord(t, "NULLS") >= 0) continue;
        bool desc = t.back().isWord("DESC");
        t.push_back(Node::word("NULLS"));
        t.push_back(Node::word(desc ? "FIRST" : "LAST"));
    }
    return joinCommas(parts);
}

QString sortColumn(Seq t)
{
    while (!t.empty() && isDirection(t.back())) t.pop_back();
    // The table is dropped, so T.C and C compare equal.
    if (t.size() == 1 && t[0].isWord()) return t[0].text;
    if (t.size() == 3 && t[0].isWord() && t[1].isSymbol(".") && t[2].isWord()) return t[2].text;
    if (t.size() == 1 && t[0].kind == Kind::Quoted) return t[0].text;
    return QString();
}

Window splitWindow(const Seq& clause)
{
    Window w;
    size_t i = 0;
    // Without an ORDER BY everything, a frame included, ends up in before, and joinWindow still
    // writes it back in order.
    for (; i < clause.size(); ++i) {
        if (clause[i].isWord("ORDER") && i + 1 < clause.size() && clause[i + 1].isWord("BY")) {
            w.hasOrder = true;
            i += 2;
            break;
        }
        w.before.push_back(clause[i]);
    }
    for (; i < clause.size(); ++i) {
        if (clause[i].isWord("ROWS") || clause[i].isWord("RANGE") || clause[i].isWord("GROUPS")) break;
        w.order.push_back(clause[i]);
    }
    for (; i < clause.size(); ++i) w.frame.push_back(clause[i]);
    return w;
}

Seq joinWindow(const Window& w)
{
    Seq out = w.before;
    // The terms in order are written only when hasOrder is set, so code that adds terms must set
    // it too.
    if (w.hasOrder) {
        out.push_back(Node::word("ORDER"));
        out.push_back(Node::word("BY"));
        out.insert(out.end(), w.order.begin(), w.order.end());
    }
    out.insert(out.end(), w.frame.begin(), w.frame.end());
    return out;
}

} // namespace server::sql
