#pragma once

#include <QString>

struct pg_conn;

namespace server::pg {

// Whether a database argument names a PostgreSQL server ("postgresql://..." or
// "postgres://...") rather than a database file.
bool isServerUri(const QString& database);

// The URI as it may be shown or logged: a password in it is replaced by "***".
QString displayUri(const QString& uri);

// Opens a connection to the suite's PostgreSQL server named by a connection URI
// ("postgresql://user@host/name", "postgresql:///name?host=/socket/dir"). The session speaks
// UTF-8 and ISO dates whatever the server's defaults. Throws ServerError with the server's
// reason; the message never carries the password.
pg_conn* openSession(const QString& uri);

// Closes a connection opened by openSession.
void closeSession(pg_conn* connection);

} // namespace server::pg
