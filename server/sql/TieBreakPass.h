#pragma once

#include "server/Catalog.h"
#include "server/sql/Node.h"

namespace server::sql {

// Completes each ORDER BY with the keys of the rows it sorts (the primary key of each table in
// FROM, in FROM order; the keys a subquery passes on), so that rows the written order leaves
// tied (the items of one entry on one account and day) come out in one order on every server
// and in every run, and the running sums over them agree. Blocks with DISTINCT, GROUP BY or
// aggregates sort rows that have no such keys and stay as written.
void applyTieBreaks(Seq& seq, const Catalog& catalog);

} // namespace server::sql
