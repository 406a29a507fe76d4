#pragma once

#include <QStringList>

struct sqlite3;

namespace server {

// Version of the stored schema, kept in PRAGMA user_version.
constexpr int schemaVersion = 3;

// Creates the suite's tables in a new database file.
void createSchema(sqlite3* db);

// Brings a database file of an earlier schema version up to this one.
void upgradeSchema(sqlite3* db, int fromVersion);

// Recomputes the stored daily balances from the entry items, keeping the opening balances.
void rebuildStoredBalances(sqlite3* db);

// Creates the tables that each connection keeps to itself (scratch lists, session settings).
void createSessionTables(sqlite3* db);

// Whether a stored table is one of the module's own (LIVROS_...), beside the suite's.
inline bool isModuleTable(const QString& flatName)
{
    return flatName.startsWith("LIVROS_");
}

// Flattened names of every stored table and view (VORTA_FIS_EMPRESA, ...).
const QStringList& tableNames();

// The single column that identifies a row of a stored table; empty when it has none.
QString primaryKeyOf(const QString& flatTable);

} // namespace server
