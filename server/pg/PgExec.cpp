/*
 * Runs SQL over libpq and turns failures into ServerError. Both exec and rows go through run,
 * which owns the result and checks its status; the errorOf overloads word the message from a
 * result or, when there is none, from the connection. PQexec takes several statements at once,
 * stops at the first that fails and reports the last result.
 */
#include "server/pg/PgExec.h"

#include "server/SqlExec.h"
#include "server/pg/PgSession.h"

#include <libpq-fe.h>
#include <memory>

namespace server::pg {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// A script ending in a SELECT, such as one that takes an advisory lock, also passes where a plain
// command is expected. The reverse throws: rows needs a result set.
Result run(pg_conn* connection, const QString& sql, ExecStatusType expected)
{
    Result result(PQexec(connection, sql.toUtf8().constData()), &PQclear);
    if (!result) throw ServerError(errorOf(connection));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != expected && !(expected == PGRES_COMMAND_OK && status == PGRES_TUPLES_OK))
        throw ServerError(errorOf(result.get()));
    return result;
}

} // namespace

QString errorOf(const pg_result* result)
{
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const QString text = QString::fromUtf8(primary ? primary : PQresultErrorMessage(result)).trimmed();
    // no state: the library's own failure; class 08 and 57P0x: the connection fell or was ended
    const QByteArray state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    // For example, 23505 (a duplicate key) keeps the server's text, while 08006 goes through
    // connectionLost.
    return state.isEmpty() || state.startsWith("08") || state.startsWith("57P0") ? connectionLost(text) : text;
}

QString errorOf(pg_conn* connection)
{
    return connectionLost(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
}

void exec(pg_conn* connection, const QString& sql)
{
    run(connection, sql, PGRES_COMMAND_OK);
}

QList<QStringList> rows(pg_conn* connection, const QString& sql)
{
    const Result result = run(connection, sql, PGRES_TUPLES_OK);
    QList<QStringList> out;
    for (int r = 0; r < PQntuples(result.get()); ++r) {
        QStringList row;
        for (int c = 0; c < PQnfields(result.get()); ++c)
            row << (PQgetisnull(result.get(), r, c) ? QString() : QString::fromUtf8(PQgetvalue(result.get(), r, c)));
        out << row;
    }
    return out;
}

} // namespace server::pg
