#pragma once

#include "server/sql/Node.h"

namespace server::sql {

// START WITH ... CONNECT BY PRIOR ... over one table becomes a recursive common table
// expression standing in for that table; the block's own WHERE filters the result, as in
// Oracle. UNION (not UNION ALL) ends a cycle in the parent links instead of looping.
void applyHierarchy(Seq& seq);

} // namespace server::sql
