#pragma once

#include "server/sql/Node.h"

namespace server::sql {

// "WHERE ... AND ROWNUM = 1" (or ROWNUM <= n, ROWNUM < n) becomes a LIMIT on its block.
// Oracle numbers rows before grouping, DISTINCT and ORDER BY, so a block that has any of
// those is refused rather than given another meaning.
void applyRownum(Seq& seq);

} // namespace server::sql
