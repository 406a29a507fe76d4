#pragma once

#include "server/Catalog.h"
#include "server/sql/Node.h"

namespace server::sql {

// Flattens schema-qualified names (VORTA_FIS.EMPRESA -> VORTA_FIS_EMPRESA,
// VORTA.PKG_VORTA.GET_EMPRESA -> VORTA_PKG_VORTA_GET_EMPRESA()), turns USER and SYSDATE into
// calls, '' into NULL, "DELETE t" into "DELETE FROM t", and
// TABLE(f(args)) into the table-valued function f(args). Refuses what it cannot carry over.
void applyNames(Seq& seq, const Catalog& catalog);

} // namespace server::sql
