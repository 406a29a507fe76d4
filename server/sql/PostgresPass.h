#pragma once

#include "server/Catalog.h"
#include "server/sql/Node.h"

#include <QStringList>

namespace server::sql {

// Writes the statement the shared passes made for PostgreSQL: the tree's table and routine
// names (one word each, VORTA_FIS_EMPRESA) in the server's schemas (vorta_fis.empresa),
// Oracle's functions (NVL, SUBSTR, ...) as their exact counterparts in the schema "ora",
// DECODE's NULL-matching comparison as IS NOT DISTINCT FROM, a subquery in FROM given the
// alias PostgreSQL requires, and each use of a named parameter as a position of its own.
// Returns the parameter name of each position ($1, $2, ...), upper case without the colon.
QStringList applyPostgres(Seq& seq, const Catalog& catalog);

} // namespace server::sql
