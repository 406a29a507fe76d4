#include "server/pg/PgSession.h"

#include "server/ScopeExit.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/pg/PgSchema.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <libpq-fe.h>

namespace server::pg {

bool isServerUri(const QString& database)
{
    return database.startsWith("postgresql://", Qt::CaseInsensitive)
           || database.startsWith("postgres://", Qt::CaseInsensitive);
}

namespace {

// A password given as a parameter of the URI: the parameter's name, then its value.
const QRegularExpression passwordParameter("([?&]password=)([^&]*)", QRegularExpression::CaseInsensitiveOption);

// The password a URI carries, in its user part or as a parameter; empty without one.
QString passwordOf(const QString& uri)
{
    const QUrl url(uri);
    if (!url.password().isEmpty()) return url.password();
    return QUrl::fromPercentEncoding(passwordParameter.match(uri).captured(2).toUtf8());
}

} // namespace

QString displayUri(const QString& uri)
{
    QUrl url(uri);
    if (!url.isValid()) return "postgresql://...";
    if (!url.password().isEmpty()) url.setPassword("***");
    return url.toString().replace(passwordParameter, "\\1***");
}

QString withoutPassword(const QString& uri)
{
    // on the text itself: a URI of several hosts is not one that QUrl reads
    static const QRegularExpression userPassword("^([a-z]+://[^/@:]*):[^/@]*@",
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression parameter("([?&])password=[^&]*&?", QRegularExpression::CaseInsensitiveOption);
    QString out = QString(uri).replace(userPassword, "\\1@").replace(parameter, "\\1");
    if (out.endsWith('?') || out.endsWith('&')) out.chop(1);
    return out;
}

pg_conn* openSession(const QString& uri)
{
    if (!isServerUri(uri))
        throw ServerError(QString("Não é o endereço de um servidor PostgreSQL: %1").arg(displayUri(uri)));
    const QByteArray utf8 = uri.toUtf8();
    // Settings the module's reading relies on, whatever the server's defaults.
    // The server's clock read in this machine's zone, as SYSDATE reads the file's: the date a
    // book prints and the day a window compares with its own.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // The module's FROM lists join up to ten tables: the planner may order them all.
    const QByteArray options = "-c TimeZone=" + (zone.isEmpty() || zone.contains(' ') ? QByteArray("UTC") : zone)
                               + " -c DateStyle=ISO,YMD -c IntervalStyle=iso_8601 -c client_min_messages=warning"
                                 " -c join_collapse_limit=16 -c from_collapse_limit=16";
    const char* keys[] = {"dbname", "client_encoding", "options", "connect_timeout", nullptr};
    const char* values[] = {utf8.constData(), "UTF8", options.constData(), "10", nullptr};
    pg_conn* connection = PQconnectdbParams(keys, values, 1); // 1: dbname holds the URI
    if (!connection) throw ServerError("Sem memória para abrir a conexão com o servidor PostgreSQL.");
    if (PQstatus(connection) != CONNECTION_OK) {
        QString reason = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        if (const QString password = passwordOf(uri); !password.isEmpty()) reason.replace(password, "***");
        PQfinish(connection);
        throw ServerError(QString("Não foi possível conectar ao servidor %1: %2").arg(displayUri(uri), reason));
    }
    return connection;
}

void closeSession(pg_conn* connection)
{
    if (connection) PQfinish(connection);
}

ServerSession* openServerSession(const QString& uri, const QString& user)
{
    auto* session = new ServerSession;
    auto discard = onFailure([session] { closeServerSession(session); });
    session->uri = displayUri(uri);
    session->connection = openSession(uri);
    if (!isSuiteDatabase(session->connection))
        throw ServerError(QString("O servidor %1 não tem os esquemas da suíte nesta versão: escreva-os com "
                                  "\"livros demo-db\" ou peça ao administrador.")
                              .arg(session->uri));
    createSessionTables(session->connection);
    {
        // the login is the user's text: a parameter, never part of the statement
        const QByteArray name = (user.isEmpty() ? defaultUser() : user.toUpper()).toUtf8();
        const char* values[] = {name.constData()};
        PGresult* r = PQexecParams(session->connection, "SELECT set_config('vorta.usuario', $1, false)", 1, nullptr,
                                   values, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        const QString message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        if (!ok) throw ServerError(message);
    }
    return session;
}

void closeServerSession(ServerSession* session)
{
    if (!session) return;
    closeSession(session->connection);
    delete session;
}

bool isServerSession(const void* handle)
{
    return handle && *static_cast<const std::uint64_t*>(handle) == ServerSession::tagValue;
}

} // namespace server::pg
