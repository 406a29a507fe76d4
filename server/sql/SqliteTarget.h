#pragma once

#include "server/sql/Node.h"
#include "server/sql/SqliteText.h"

namespace server::sql {

// What only SQLite needs, after the passes both servers share, in this order:
//  1. one sort for the windows and the ORDER BY: when every window of a block is a running frame
//     partitioned by the leading columns of the block's ORDER BY, they and the ORDER BY are
//     written with one key ("(t IS NULL), t"), which SQLite sorts by once instead of once per
//     window (a book's rows are wide: each sort costs seconds);
//  2. the outermost query's running sums that follow its sort left to its reader (RunningSums),
//     since SQLite buffers every partition's rows for a window; it needs the one sort of 1;
//  3. Oracle's names for SQLite's: NVL is IFNULL, and DECODE's NULL-matching comparison is IS;
//  4. "+" and "-" as exact decimal sums (ORA_ADD, ORA_SUB), last, since they rewrite operators
//     inside everything above.
// The result carries its running sums with its text (SqliteText).
SqliteText writeForSqlite(Seq seq);

} // namespace server::sql
