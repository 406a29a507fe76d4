/*
 * Wraps bare numbers of each select list in a CAST, leaving every other item as it was.
 * applySelectLiterals walks the queries of the tree and castLiterals splits, edits and rejoins the
 * list of each plain block.
 */
#include "server/sql/SelectListPass.h"

#include "server/sql/QueryBlock.h"

namespace server::sql {

namespace {

// The cast is packed into one group node so that it can take the number's place in an item without
// shifting the alias behind it.
Node numberCast(const Node& number)
{
    Seq cast{Node::word("CAST"), Node::group({number, Node::word("AS"), Node::word("NUMBER")})};
    Node g = Node::group(cast);
    g.prefix = number.prefix;
    return g;
}

void castLiterals(Seq& select)
{
    if (select.empty()) return;
    size_t start = 1; // after SELECT
    if (select.size() > 1 && (select[1].isWord("DISTINCT") || select[1].isWord("ALL"))) start = 2;
    Seq head(select.begin(), select.begin() + start);
    std::vector<Seq> items = splitCommas(Seq(select.begin() + start, select.end()));
    for (Seq& item : items) {
        if (item.empty()) continue;
        Node& first = item[0];
        // Accepts "1", "1 X", "1 \"X\"" and "1 AS X"; in "1 + A" the second node is no AS, so the
        // expression is left alone.
        bool aliasOnly = item.size() == 1 || (item.size() == 2 && item[1].isWord())
                         || (item.size() == 2 && item[1].kind == Kind::Quoted)
                         || (item.size() == 3 && item[1].isWord("AS"));
        if (!aliasOnly) continue;
        // "(5)" is replaced by the cast of its 5. A cast already made is a group of two nodes, so
        // a second run does not wrap it again.
        if (first.kind == Kind::Number) first = numberCast(first);
        else if (first.isGroup() && first.children.size() == 1 && first.children[0].kind == Kind::Number)
            first = numberCast(first.children[0]);
    }
    Seq out = head;
    Seq rest = joinCommas(items);
    out.insert(out.end(), rest.begin(), rest.end());
    select = out;
}

} // namespace

// Group members are skipped because their Block is only a filler; the query inside was handled on
// its own visit.
void applySelectLiterals(Seq& seq)
{
    forEachQuery(seq, [](Query& q) {
        for (size_t i = 0; i < q.blocks.size(); ++i)
            if (!q.isGroupMember[i]) castLiterals(q.blocks[i].select);
    });
}

} // namespace server::sql
