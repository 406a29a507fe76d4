#include "server/sql/OrderingPass.h"

#include "server/sql/QueryBlock.h"

namespace server::sql {

namespace {

bool isDirection(const Node& n)
{
    return n.isWord("ASC") || n.isWord("DESC");
}

Seq withNulls(const Seq& terms)
{
    std::vector<Seq> parts = splitCommas(terms);
    for (Seq& t : parts) {
        if (t.empty() || findWord(t, "NULLS") >= 0) continue;
        bool desc = t.back().isWord("DESC");
        t.push_back(Node::word("NULLS"));
        t.push_back(Node::word(desc ? "FIRST" : "LAST"));
    }
    return joinCommas(parts);
}

// The column a sort term names, or empty when the term is an expression.
QString sortColumn(Seq t)
{
    while (!t.empty() && isDirection(t.back())) t.pop_back();
    if (t.size() == 1 && t[0].isWord()) return t[0].text;
    if (t.size() == 3 && t[0].isWord() && t[1].isSymbol(".") && t[2].isWord()) return t[2].text;
    if (t.size() == 1 && t[0].kind == Kind::Quoted) return t[0].text;
    return QString();
}

// Splits the clause of a window (OVER ...) into the part before ORDER BY, its ORDER BY terms and the
// frame clause after them.
struct Window
{
    Seq before;
    Seq order;
    Seq frame;
    bool hasOrder = false;
};

Window splitWindow(const Seq& clause)
{
    Window w;
    size_t i = 0;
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
    if (w.hasOrder) {
        out.push_back(Node::word("ORDER"));
        out.push_back(Node::word("BY"));
        out.insert(out.end(), w.order.begin(), w.order.end());
    }
    out.insert(out.end(), w.frame.begin(), w.frame.end());
    return out;
}

template <typename F> void forEachWindow(Seq& seq, F&& f)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        if (seq[i].isWord("OVER") && i + 1 < seq.size() && seq[i + 1].isGroup()) {
            f(seq[i + 1].children);
            ++i;
            continue;
        }
        if (seq[i].isGroup()) forEachWindow(seq[i].children, f);
    }
}

void completeWindows(Block& b)
{
    if (b.orderBy.empty()) return;
    std::vector<Seq> blockTerms = splitCommas(b.orderBy);
    forEachWindow(b.select, [&](Seq& clause) {
        Window w = splitWindow(clause);
        if (!w.hasOrder || w.frame.empty() || !w.frame[0].isWord("ROWS")) return;
        std::vector<Seq> terms = splitCommas(w.order);
        for (const Seq& bt : blockTerms) {
            QString column = sortColumn(bt);
            if (column.isEmpty()) return; // an expression: leave the window as written
            bool present = false;
            for (const Seq& t : terms) present = present || sortColumn(t) == column;
            if (!present) terms.push_back(bt);
        }
        w.order = joinCommas(terms);
        clause = joinWindow(w);
    });
}

} // namespace

void applyOrdering(Seq& seq)
{
    forEachQuery(seq, [](Query& q) {
        for (size_t i = 0; i < q.blocks.size(); ++i) {
            if (q.isGroupMember[i]) continue;
            completeWindows(q.blocks[i]);
            q.blocks[i].orderBy = withNulls(q.blocks[i].orderBy);
        }
        q.compoundOrderBy = withNulls(q.compoundOrderBy);
    });
    forEachSeqBottomUp(seq, [](Seq& s) {
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            if (!s[i].isWord("OVER") || !s[i + 1].isGroup()) continue;
            Window w = splitWindow(s[i + 1].children);
            if (!w.hasOrder) continue;
            w.order = withNulls(w.order);
            s[i + 1].children = joinWindow(w);
        }
    });
}

} // namespace server::sql
