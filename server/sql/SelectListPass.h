#pragma once

#include "server/sql/Node.h"

namespace server::sql {

// A number written as a column of a select list is a NUMBER in Oracle, so a text compared with
// it later (a search value, for instance) is read as a number. In SQLite a bare literal has no
// type affinity and would compare as text; CAST(n AS NUMBER) gives it the numeric affinity.
void applySelectLiterals(Seq& seq);

} // namespace server::sql
