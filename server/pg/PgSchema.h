#pragma once

#include <QString>
#include <QStringList>

struct pg_conn;

namespace server::pg {

// Schemas of the suite on the server.
const QStringList& schemaNames();

// Where a stored table of the file (flattened name) lives on the server:
// VORTA_FIS_EMPRESA -> vorta_fis.empresa, DUAL -> public.dual; a table of each connection's
// own (VORTA_CLAUSULA_IN) -> pg_temp.clausula_in.
QString serverName(const QString& flatName);

// A stored table as the server declares it, derived from the file's own schema so that the two
// cannot drift apart: NUMBER as exact numeric, VARCHAR2 as varchar, DATE as timestamp(0),
// BLOB as bytea.
struct ServerTable
{
    QString flatName;
    QString name; // schema.table
    QStringList columns;
    QString create;
};
const QList<ServerTable>& serverTables();

// Creates the suite's schemas and tables on a server, replacing what a previous run left:
// run in a transaction, a failure leaves the server as it was. Indexes and views come after
// the data (createIndexesAndViews), which loads faster without them.
void createSchema(pg_conn* connection);
void createIndexesAndViews(pg_conn* connection);

// The version of the suite's schema the connection's database holds; 0 when it holds none.
int storedSchemaVersion(pg_conn* connection);
// Whether the connection's database holds the suite's schema in this version.
bool isSuiteDatabase(pg_conn* connection);
// Brings the schema of an earlier version up to this one in one transaction, its data kept
// (the module's own tables added); nothing when another session already did.
void upgradeSchema(pg_conn* connection);

// Replaces the functions an earlier release wrote in PL/pgSQL by those the server inlines
// (the same results, faster), when this login owns them; else leaves them.
void upgradeRoutines(pg_conn* connection);

// Creates the tables each connection keeps to itself (scratch lists, session settings).
void createSessionTables(pg_conn* connection);

} // namespace server::pg
