#include "server/pg/PgSession.h"

#include "base/ScopeExit.h"
#include "server/Schema.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/pg/PgCopy.h"
#include "server/pg/PgSchema.h"
#include "server/pg/SuiteRoutines.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <libpq-fe.h>
#include <vector>

namespace server::pg {

bool isServerUri(const QString& database)
{
    return database.startsWith("postgresql://", Qt::CaseInsensitive)
           || database.startsWith("postgres://", Qt::CaseInsensitive);
}

namespace {

// A password given as a parameter of the URI: the parameter's name, then its value.
const QRegularExpression passwordParameter("([?&]password=)([^&]*)", QRegularExpression::CaseInsensitiveOption);

// Every text that may be the password or a piece of it: the user part of the URI after its
// first colon, up to the last "@" before the query (as a user means it), the password
// parameter, and the pieces the library may cut them into.
QStringList secretsOf(const QString& uri)
{
    QStringList whole;
    const qsizetype scheme = uri.indexOf("://");
    if (scheme >= 0) {
        QString rest = uri.mid(scheme + 3);
        rest = rest.left(rest.indexOf('?') < 0 ? rest.size() : rest.indexOf('?'));
        const qsizetype at = rest.lastIndexOf('@');
        const qsizetype colon = rest.indexOf(':');
        if (at > 0 && colon >= 0 && colon < at) whole << rest.mid(colon + 1, at - colon - 1);
    }
    whole << passwordParameter.match(uri).captured(2);
    QStringList secrets;
    static const QRegularExpression cuts("[@/:?&=,#]");
    for (const QString& w : whole) {
        if (w.isEmpty()) continue;
        for (const QString& form : {w, QUrl::fromPercentEncoding(w.toUtf8())}) {
            secrets << form;
            for (const QString& piece : form.split(cuts, Qt::SkipEmptyParts))
                if (piece.size() >= 2) secrets << piece;
        }
    }
    // the longest first, so that a piece never leaves the rest of a longer one shown
    std::sort(secrets.begin(), secrets.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    secrets.removeDuplicates();
    return secrets;
}

// The library's reason for a failed connection in the user's words; its own text follows as
// the technical detail.
QString connectionReason(const QString& raw)
{
    struct Known
    {
        const char* says;
        const char* means;
    };
    static const Known known[] = {
        {"could not translate host name", "o nome do servidor não foi encontrado"},
        {"Connection refused", "o servidor não aceitou a conexão: está parado, ou não atende nesse endereço"},
        {"No such file or directory", "não há servidor atendendo nesse soquete"},
        {"password authentication failed", "o servidor recusou o usuário ou a senha"},
        {"authentication failed", "o servidor recusou o usuário"},
        {"no password supplied", "o servidor pede uma senha, e nenhuma foi informada (use um arquivo .pgpass)"},
        {"timeout expired", "o servidor não respondeu a tempo"},
        {"server closed the connection", "a conexão com o servidor caiu"},
        {"terminating connection", "a conexão com o servidor caiu"},
        {"no connection to the server", "a conexão com o servidor caiu"},
        {"could not receive data from server", "a conexão com o servidor caiu"},
        {"could not send data to server", "a conexão com o servidor caiu"},
        {"invalid integer value", "o endereço do servidor não é válido"},
        {"invalid URI", "o endereço do servidor não é válido"},
        {"invalid connection option", "o endereço do servidor não é válido"},
        {"unexpected spaces", "o endereço do servidor não é válido"},
    };
    for (const Known& k : known)
        if (raw.contains(QLatin1String(k.says), Qt::CaseInsensitive))
            return QString::fromUtf8(k.means) + QString::fromUtf8(". Detalhe técnico: ") + raw;
    if (raw.contains("database") && raw.contains("does not exist"))
        return QString::fromUtf8("o banco de dados não existe nesse servidor. Detalhe técnico: ") + raw;
    if (raw.contains("role") && raw.contains("does not exist"))
        return QString::fromUtf8("o usuário não existe nesse servidor. Detalhe técnico: ") + raw;
    return raw;
}

} // namespace

QString maskPassword(QString message, const QString& uri)
{
    for (const QString& secret : secretsOf(uri)) message.replace(secret, "***");
    return message;
}

QString connectionLost(const QString& raw)
{
    const QString worded = connectionReason(raw);
    return worded == raw ? raw : worded.left(1).toUpper() + worded.mid(1);
}

QString displayUri(const QString& uri)
{
    QUrl url(uri);
    if (!url.isValid()) return "postgresql://...";
    if (!url.password().isEmpty()) url.setPassword("***");
    return maskPassword(url.toString().replace(passwordParameter, "\\1***"), uri);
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
        const QString reason = connectionReason(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
        PQfinish(connection);
        throw ServerError(
            maskPassword(QString("Não foi possível conectar ao servidor %1: %2").arg(displayUri(uri), reason), uri));
    }
    return connection;
}

void closeSession(pg_conn* connection)
{
    if (connection) PQfinish(connection);
}

namespace {

void setSetting(pg_conn* connection, const QByteArray& name, const QByteArray& value)
{
    // the values are the user's text: parameters, never part of the statement
    const char* values[] = {name.constData(), value.constData()};
    PGresult* r = PQexecParams(connection, "SELECT set_config($1, $2, false)", 2, nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    const QString message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    if (!ok) throw ServerError(message);
}

bool isOpen(pg_conn* c)
{
    // a connection the server closed may still read as open until the library reads from it
    return PQstatus(c) == CONNECTION_OK && PQconsumeInput(c) == 1 && PQstatus(c) == CONNECTION_OK;
}

// The session's login and the settings its routines keep, on one of its connections.
void setSessionSettings(pg_conn* connection, const ServerSession* session)
{
    setSetting(connection, "vorta.usuario", session->user.toUtf8());
    for (const auto& [name, value] : session->settings) setSetting(connection, name, value);
}

// What a session holds of its own on the server: its scratch tables, its login and the
// settings its routines keep.
void prepareSession(ServerSession* session)
{
    createSessionTables(session->connection);
    setSessionSettings(session->connection, session);
}

} // namespace

ServerSession* openServerSession(const QString& uri, const QString& user)
{
    auto* session = new ServerSession;
    auto discard = base::onFailure([session] { closeServerSession(session); });
    session->uri = displayUri(uri);
    session->user = user.isEmpty() ? defaultUser() : user.toUpper();
    session->connection = openSession(uri);
    const int stored = storedSchemaVersion(session->connection);
    if (stored > 0 && stored < server::schemaVersion) upgradeSchema(session->connection);
    if (!isSuiteDatabase(session->connection))
        throw ServerError(QString("O servidor %1 não tem os esquemas da suíte nesta versão: escreva-os com "
                                  "\"livros demo-db\" ou peça ao administrador.")
                              .arg(session->uri));
    upgradeRoutines(session->connection);
    prepareSession(session);
    return session;
}

void rememberSettings(ServerSession* session)
{
    // a setting of one's own is no server setting: read by its name
    QByteArray names;
    for (const char* name : sessionSettingNames) names += QByteArray(names.isEmpty() ? "'" : ",'") + name + "'";
    PGresult* r = PQexec(session->connection, "SELECT n, current_setting(n, true) FROM unnest(ARRAY[" + names
                                                  + "]) n WHERE current_setting(n, true) IS NOT NULL");
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        session->settings.clear();
        for (int i = 0; i < PQntuples(r); ++i)
            session->settings.append(std::pair<QByteArray, QByteArray>(PQgetvalue(r, i, 0), PQgetvalue(r, i, 1)));
    }
    PQclear(r);
}

void reconnectIfLost(ServerSession* session)
{
    if (isOpen(session->connection)) return;
    PQreset(session->connection);
    if (PQstatus(session->connection) != CONNECTION_OK)
        throw ServerError(
            QString("A conexão com o servidor %1 caiu e não pôde ser refeita: %2 Tente de novo quando "
                    "o servidor voltar; não é preciso fechar o módulo.")
                .arg(session->uri,
                     connectionLost(QString::fromUtf8(PQerrorMessage(session->connection)).trimmed()) + '.'));
    ++session->generation;
    session->readerRefused = false;
    session->deferred.clear(); // what they would clean up went with the old connection
    prepareSession(session);
    if (session->inTransaction) {
        session->inTransaction = false;
        throw ServerError("A conexão com o servidor caiu no meio de uma gravação, que foi desfeita: nada dela foi "
                          "gravado. A conexão foi refeita; repita a operação.");
    }
}

void closeServerSession(ServerSession* session)
{
    if (!session) return;
    closeSession(session->reader);
    closeSession(session->connection);
    delete session;
}

namespace {

// A connection to the same server as the session's, with the same options.
pg_conn* openBeside(pg_conn* connection)
{
    PQconninfoOption* options = PQconninfo(connection);
    if (!options) return nullptr;
    // the host the session reached, not another of a list of hosts
    const QByteArray host = PQhost(connection), port = PQport(connection);
    std::vector<const char*> keys{"host", "port"}, values{host.constData(), port.constData()};
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        const QByteArray keyword = o->keyword;
        if (!o->val || keyword == "host" || keyword == "hostaddr" || keyword == "port") continue;
        keys.push_back(o->keyword);
        values.push_back(o->val);
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn* opened = PQconnectdbParams(keys.data(), values.data(), 0);
    PQconninfoFree(options);
    if (PQstatus(opened) == CONNECTION_OK) return opened;
    PQfinish(opened);
    return nullptr;
}

} // namespace

pg_conn* takeReader(ServerSession* session)
{
    if (session->readerTaken || session->readerRefused || PQtransactionStatus(session->connection) != PQTRANS_IDLE)
        return nullptr;
    // twice: a connection the server ended may still read as open until it is used
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (session->reader && !(isOpen(session->reader) && PQtransactionStatus(session->reader) == PQTRANS_IDLE)) {
                closeSession(session->reader);
                session->reader = nullptr;
            }
            if (!session->reader) {
                session->reader = openBeside(session->connection);
                if (!session->reader) {
                    session->readerRefused = true; // not asked again until the session's connection is
                    return nullptr;
                }
                createSessionTables(session->reader);
            }
            rememberSettings(session);
            setSessionSettings(session->reader, session);
            copySessionTables(session->connection, session->reader);
            session->readerTaken = true;
            return session->reader;
        } catch (const ServerError&) {
            closeSession(session->reader);
            session->reader = nullptr;
        }
    }
    return nullptr;
}

void giveBackReader(ServerSession* session)
{
    session->readerTaken = false;
}

bool isServerSession(const void* handle)
{
    return handle && *static_cast<const std::uint64_t*>(handle) == ServerSession::tagValue;
}

} // namespace server::pg
