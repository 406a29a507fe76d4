#pragma once

#include "server/sql/Node.h"

namespace server::sql {

// Oracle sorts NULLs last in ascending order and first in descending order; SQLite does the
// opposite, so every ORDER BY term (windows included) gets its NULLS clause spelled out.
//
// A running sum over a ROWS frame adds rows "in the order the database delivers them" when
// its own ORDER BY leaves rows tied; Oracle then delivers them in the order of the query's
// final sort. The windows of a block with an ORDER BY are completed with the block's sort
// columns, so each running value agrees with the row order the caller sees.
void applyOrdering(Seq& seq);

} // namespace server::sql
