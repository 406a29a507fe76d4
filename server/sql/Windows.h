#pragma once

#include "server/sql/Node.h"
#include "server/sql/QueryBlock.h"

#include <QString>

namespace server::sql {

// The parts of a window's clause (OVER ...): what comes before its ORDER BY (the PARTITION
// BY), its ORDER BY terms, and the frame clause after them.
struct Window
{
    Seq before;
    Seq order;
    Seq frame;
    bool hasOrder = false;
};

Window splitWindow(const Seq& clause);
Seq joinWindow(const Window& w);

// The column a sort term names ("C", "T.C" or a quoted name, with or without ASC or DESC), or
// empty when the term is an expression.
QString sortColumn(Seq t);

// Sort terms with Oracle's NULL order spelled out: NULLS LAST going up, NULLS FIRST going down.
Seq withNulls(const Seq& terms);

// Calls `f` with the clause of every window of a select list, not of the queries nested in it
// (they sort on their own).
template <typename F> void forEachWindow(Seq& seq, F&& f)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        if (seq[i].isWord("OVER") && i + 1 < seq.size() && seq[i + 1].isGroup()) {
            f(seq[i + 1].children);
            ++i;
            continue;
        }
        if (seq[i].isGroup() && !isQuery(seq[i].children)) forEachWindow(seq[i].children, f);
    }
}

} // namespace server::sql
