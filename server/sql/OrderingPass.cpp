/*
 * Makes the sort order explicit in two walks over the statement. The first parses each query,
 * extends its running windows with the block's sort columns and writes the NULLS clauses of the
 * query's own ORDER BY; the second does the same for the ORDER BY inside each OVER group. The
 * second must come last, so that it also covers the terms that completeWindows has added.
 */
#include "server/sql/OrderingPass.h"

#include "server/sql/QueryBlock.h"
#include "server/sql/Windows.h"

namespace server::sql {

namespace {

void completeWindows(Block& b)
{
    if (b.orderBy.empty()) return;
    std::vector<Seq> blockTerms = splitCommas(b.orderBy);
    forEachWindow(b.select, [&](Seq& clause) {
        Window w = splitWindow(clause);
        if (!w.hasOrder || w.frame.empty() || !w.frame[0].isWord("ROWS")) return;
        std::vector<Seq> terms = splitCommas(w.order);
        // With ORDER BY DT, ID on the block, a window ordered by DT alone becomes ordered by DT,
        // ID. Columns already present are not repeated.
        for (const Seq& bt : blockTerms) {
            QString column = sortColumn(bt);
            // Nothing has been written to the clause yet, so returning here discards the terms
            // added so far.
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
    forEachSeqBottomUp(seq, [&](Seq& s) {
        if (!isQuery(s)) return;
        Query q = parseQuery(s);
        for (size_t i = 0; i < q.blocks.size(); ++i) {
            if (q.isGroupMember[i]) continue;
            completeWindows(q.blocks[i]);
            q.blocks[i].orderBy = withNulls(q.blocks[i].orderBy);
        }
        q.compoundOrderBy = withNulls(q.compoundOrderBy);
        s = q.render();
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
