#pragma once

#include "server/Catalog.h"
#include "server/sql/Node.h"

#include <QStringList>

namespace server::sql {

// Carries a statement that the other passes have made ready for SQLite over to PostgreSQL:
// flattened table and routine names back into the server's schemas (VORTA_FIS_EMPRESA ->
// vorta_fis.empresa), Oracle's functions to their exact counterparts in the schema "ora",
// DECODE's NULL-matching comparison to IS NOT DISTINCT FROM, a subquery in FROM given the
// alias PostgreSQL requires, and each use of a named parameter to a position of its own.
// Returns the parameter name of each position ($1, $2, ...), upper case without the colon.
QStringList applyPostgres(Seq& seq, const Catalog& catalog);

} // namespace server::sql
