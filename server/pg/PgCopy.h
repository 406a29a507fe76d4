#pragma once

#include <functional>

struct sqlite3;
struct pg_conn;

namespace server::pg {

// Writes a suite database file's stored tables onto a server, replacing the suite's schemas
// there, in one transaction: a failure leaves the server as it was. Numbers go over as the
// decimals they stand for, dates as ISO text, images as bytes. `progress` hears the rows
// copied so far now and then.
void copySuiteDatabase(sqlite3* from, pg_conn* to, const std::function<void(long long rows)>& progress = {});

// Makes the tables each connection keeps to itself on `to` hold what they hold on `from`, row
// for row. Throws ServerError.
void copySessionTables(pg_conn* from, pg_conn* to);

} // namespace server::pg
