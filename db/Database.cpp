/*
 * Keeps one connection, adopted or opened on demand, and passes work through it to a file or a
 * server alike. Operations such as prepare, beginWrite and together go through connect first,
 * which returns at once when a connection is there and otherwise opens one from the parameter
 * list. Letting go runs the other way: close deals with the attached queries before detachHandles
 * drops the connection under them. The progress function is stored here, apart from the
 * connection, so that connect can install it on one opened later.
 */
#include "db/Database.h"
#include "base/ScopeExit.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/pg/PgSession.h"

#include <QHash>
#include <algorithm>

namespace db {

namespace {
QHash<QString, Database*>& aliases()
{
    static QHash<QString, Database*> map;
    return map;
}
} // namespace

Database::Database() = default;

Database::~Database()
{
    close();
    for (Query* q : m_queries) q->forgetDatabase();
    // One database may stand under several names, so the loop goes through the whole table; erase
    // returns the next entry, hence the separate increment.
    for (auto it = aliases().begin(); it != aliases().end();) {
        if (it.value() == this) it = aliases().erase(it);
        else ++it;
    }
}

// The check comes before anything is let go, so a refused handle leaves the present connection in
// place. A null handle passes it and leaves the database unconnected; the next use then opens an
// own connection.
void Database::adopt(sqlite3* handle)
{
    // only a connection to a suite database answers the module's SQL
    if (handle && !server::isSuiteDatabase(handle))
        throw DatabaseError(QString::fromUtf8("A conexão recebida não é de um banco de dados da suíte Vorta: o módulo "
                                              "não pode trabalhar com ela."));
    detachHandles();
    if (handle) m_connection = fileConnection(handle, true);
    m_adopted = handle != nullptr;
    installProgress();
}

void Database::adopt(server::pg::ServerSession* session)
{
    detachHandles();
    if (session) m_connection = serverConnection(session, true);
    m_server = session != nullptr;
    m_adopted = session != nullptr;
}

void Database::adoptHostHandle(void* handle)
{
    if (server::pg::isServerSession(handle)) adopt(static_cast<server::pg::ServerSession*>(handle));
    else adopt(static_cast<sqlite3*>(handle));
}

// Lets go of the connection: an adopted one stays open for the host, an own one closes.
void Database::detachHandles()
{
    m_connection.reset();
    m_server = false;
    m_adopted = false;
}

bool Database::cancelRequested() const
{
    return std::this_thread::get_id() == m_progressThread && m_progress && m_progress();
}

void Database::setProgress(std::function<bool()> tick)
{
    m_progress = std::move(tick);
    installProgress();
}

void Database::installProgress()
{
    m_progressThread = std::this_thread::get_id();
    if (m_connection)
        m_connection->setProgress(m_progress ? std::function<bool()>([this] { return m_progress(); })
                                             : std::function<bool()>());
}

void Database::close()
{
    for (Query* q : m_queries) q->close();
    for (Query* q : m_queries) q->unprepare();
    detachHandles();
}

QString Database::param(const QString& name) const
{
    for (const QString& line : m_params) {
        int eq = line.indexOf('=');
        // Only the first '=' splits the line, so "SERVER NAME=a=b" has eq 11 and gives "a=b". A
        // line that starts with '=' has no name and is skipped; of repeated names the first wins.
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

sqlite3* Database::handle()
{
    connect();
    return m_connection->fileHandle();
}

void Database::connect()
{
    if (isConnected()) return;
    QString server = param("SERVER NAME");
    if (server.isEmpty()) throw DatabaseError("Conexão com o banco de dados não configurada (SERVER NAME vazio).");
    try {
        if (server::pg::isServerUri(server)) {
            m_connection = serverConnection(server::pg::openServerSession(server, param("USER NAME")), false);
            m_server = true;
        } else {
            server::SessionOptions options;
            options.user = param("USER NAME");
            options.create = false;
            m_connection = fileConnection(server::openSession(server, options), false);
        }
    } catch (const server::ServerError& e) {
        throw DatabaseError(e.message());
    }
    m_adopted = false;
    installProgress();
    // The connection already counts as open here, so statements run by afterConnect do not come
    // back into this step. If it throws, the connection is dropped and the next use starts again
    // from the parameters.
    if (afterConnect) {
        auto closeAgain = base::onFailure([this] { detachHandles(); });
        afterConnect(*this);
    }
}

std::shared_ptr<void> Database::holdReadView()
{
    connect();
    return m_connection->holdReadView();
}

std::vector<std::unique_ptr<Statement>> Database::prepare(const QString& oracleSql)
{
    connect();
    return m_connection->prepare(oracleSql, [this] { return cancelRequested(); });
}

int Database::together(const std::function<int()>& statements)
{
    connect();
    // a transaction of its own outside one; else a savepoint in the open one (on the file a
    // savepoint outside a transaction starts one, which serves as well)
    const bool ownTransaction = m_server && !m_connection->inTransaction();
    m_connection->run(ownTransaction ? "BEGIN" : "SAVEPOINT LIVROS_BLOCO");
    // Covers a failing COMMIT or RELEASE as well as failing statements. ROLLBACK TO undoes the
    // changes but keeps the savepoint, so a RELEASE must follow to remove it.
    auto undo = base::onFailure([&] {
        if (ownTransaction) return rollback();
        m_connection->run("ROLLBACK TO SAVEPOINT LIVROS_BLOCO");
        m_connection->run("RELEASE SAVEPOINT LIVROS_BLOCO");
    });
    const int changed = statements();
    m_connection->run(ownTransaction ? "COMMIT" : "RELEASE SAVEPOINT LIVROS_BLOCO");
    return changed;
}

void Database::attach(Query* q)
{
    m_queries.push_back(q);
}

void Database::detach(Query* q)
{
    m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), q), m_queries.end());
}

void Database::setAlias(const QString& alias, Database* db)
{
    aliases().insert(alias.toUpper(), db);
}

Database& Database::byAlias(const QString& alias)
{
    // Names are upper-cased here and in setAlias, so case makes no difference; a name registered
    // with a null pointer counts as unknown.
    Database* db = aliases().value(alias.toUpper());
    if (!db) throw DatabaseError("Alias de banco de dados desconhecido: " + alias);
    return *db;
}

bool Database::isOwnFile(const QString& path)
{
    connect();
    return m_connection->isOwnFile(path);
}

void Database::beginWrite()
{
    connect();
    m_connection->beginWrite();
}

void Database::commit()
{
    m_connection->commit();
}

void Database::rollback() noexcept
{
    // Does nothing without a connection, so it can be called when none was ever opened.
    if (m_connection) m_connection->rollback();
}

} // namespace db
