#pragma once

#include <QString>
#include <QStringList>

struct pg_conn;
struct pg_result;

namespace server::pg {

// Runs statements that return no rows (already in PostgreSQL's dialect). Throws ServerError
// with the server's message.
void exec(pg_conn* connection, const QString& sql);

// The rows of a query as text, NULL as a null QString; for the server's own small lookups.
QList<QStringList> rows(pg_conn* connection, const QString& sql);

// The server's message for a failed result, in one line; a connection that fell is said in the
// user's words.
QString errorOf(const pg_result* result);
// The message of a connection that gave no result (it fell, or could not send).
QString errorOf(pg_conn* connection);

} // namespace server::pg
