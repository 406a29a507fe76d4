#pragma once

#include "server/sql/Node.h"

namespace server::sql {

// "WHERE ... AND ROWNUM = 1" (or ROWNUM <= n, ROWNUM < n) becomes a LIMIT on its block.
// Oracle numbers rows before grouping, DISTINCT and ORDER BY: a block that has any of those
// takes its rows from a subquery over its one table (or subquery) with the WHERE and the
// LIMIT, under the same name; with several tables it is refused rather than given another
// meaning.
void applyRownum(Seq& seq);

} // namespace server::sql
