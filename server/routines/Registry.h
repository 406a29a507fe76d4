#pragma once

#include <sqlite3.h>
#include <vector>

namespace server {
class Session;
}

namespace server::routines {

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

// One SQL function of the server: its name as SQL calls it after flattening
// (VORTA_PKG_VORTA_GET_EMPRESA), its argument count (-1: any), and whether it gives the same
// result for the same arguments within a statement.
struct Routine
{
    const char* name;
    int arguments;
    SqlFunction function;
    bool deterministic;
};

// Oracle's built-in functions where SQLite's differ (empty text is NULL, number text, ...).
const std::vector<Routine>& oracleFunctions();
// "+" and "-" with Oracle's exact decimal arithmetic, and dates plus or minus days.
const std::vector<Routine>& exactArithmetic();
// The suite's routines, by schema.
const std::vector<Routine>& sessionRoutines();
const std::vector<Routine>& accountRoutines();
const std::vector<Routine>& entryRoutines();
const std::vector<Routine>& balanceRoutines();

// Name of the table function of the integration history (a virtual table).
extern const char* const integrationHistoryFunction;
void registerIntegrationHistory(sqlite3* db);

// SUM with Oracle's exact decimal arithmetic (aggregate and window function).
void registerExactSum(sqlite3* db, Session* session);

// Registers every function and table function on a connection, bound to its session.
void registerAll(sqlite3* db, Session* session);

} // namespace server::routines
