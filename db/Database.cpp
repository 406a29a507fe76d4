#include "db/Database.h"
#include "base/ScopeExit.h"

#include "db/DatabaseError.h"
#include "db/PgConnectionUse.h"
#include "db/PgStatement.h"
#include "db/Query.h"
#include "db/SqliteStatement.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/pg/PgExec.h"
#include "server/pg/PgSession.h"
#include "server/sql/Translator.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {

namespace {
DatabaseError lockedByAnotherUser()
{
    return DatabaseError(QString::fromUtf8("O banco de dados está sendo gravado por outro usuário e continua "
                                           "bloqueado: tente novamente em instantes."));
}

QHash<QString, Database*>& aliases()
{
    static QHash<QString, Database*> map;
    return map;
}
} // namespace

Database::~Database()
{
    close();
    for (Query* q : m_queries) q->forgetDatabase();
    for (auto it = aliases().begin(); it != aliases().end();) {
        if (it.value() == this) it = aliases().erase(it);
        else ++it;
    }
}

void Database::adopt(sqlite3* handle)
{
    // only a connection to a suite database answers the module's SQL
    if (handle && !server::isSuiteDatabase(handle))
        throw DatabaseError(QString::fromUtf8("A conexão recebida não é de um banco de dados da suíte Vorta: o módulo "
                                              "não pode trabalhar com ela."));
    detachHandles();
    m_handle = handle;
    m_adopted = handle != nullptr;
    installProgress();
}

void Database::adopt(server::pg::ServerSession* session)
{
    detachHandles();
    m_server = session;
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
    if (m_handle && m_progress) sqlite3_progress_handler(m_handle, 0, nullptr, nullptr); // the host's again
    if (m_handle && !m_adopted) server::closeSession(m_handle);
    if (m_server && !m_adopted) server::pg::closeServerSession(m_server);
    m_handle = nullptr;
    m_server = nullptr;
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
    // every 20,000 virtual-machine steps: a few milliseconds of work
    m_progressThread = std::this_thread::get_id();
    if (m_handle) sqlite3_progress_handler(m_handle, m_progress ? 20000 : 0, m_progress ? onProgress : nullptr, this);
}

int Database::onProgress(void* database)
{
    auto* self = static_cast<Database*>(database);
    if (std::this_thread::get_id() != self->m_progressThread) return 0;
    return self->m_progress && self->m_progress() ? 1 : 0;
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
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

sqlite3* Database::handle()
{
    connect();
    return m_handle;
}

void Database::connect()
{
    if (isConnected()) return;
    QString server = param("SERVER NAME");
    if (server.isEmpty()) throw DatabaseError("Conexão com o banco de dados não configurada (SERVER NAME vazio).");
    try {
        if (server::pg::isServerUri(server)) {
            m_server = server::pg::openServerSession(server, param("USER NAME"));
        } else {
            server::SessionOptions options;
            options.user = param("USER NAME");
            options.create = false;
            m_handle = server::openSession(server, options);
        }
    } catch (const server::ServerError& e) {
        throw DatabaseError(e.message());
    }
    m_adopted = false;
    installProgress();
    if (afterConnect) {
        auto closeAgain = base::onFailure([this] { detachHandles(); });
        afterConnect(*this);
    }
}

std::shared_ptr<void> Database::holdReadView()
{
    connect();
    if (m_server) throw DatabaseError("Leitura em partes com uma só visão do banco: só num arquivo de banco de dados.");
    // An SQLite connection keeps one read transaction while any of its statements is part-way
    // through: a statement stopped on its one row holds the view until it is finalised.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_handle, "SELECT COUNT(*) FROM sqlite_schema", -1, &stmt, nullptr) != SQLITE_OK
        || sqlite3_step(stmt) != SQLITE_ROW) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_finalize(stmt);
        throw DatabaseError(message);
    }
    return std::shared_ptr<void>(stmt, [](void* held) { sqlite3_finalize(static_cast<sqlite3_stmt*>(held)); });
}

std::vector<std::unique_ptr<Statement>> Database::prepare(const QString& oracleSql)
{
    connect();
    server::sql::Translation translation;
    try {
        translation = server::sql::translateCached(oracleSql, m_server ? server::sql::Dialect::Postgres
                                                                       : server::sql::Dialect::Sqlite);
    } catch (const std::exception& e) {
        throw DatabaseError(QString::fromUtf8(e.what()));
    }
    std::vector<std::unique_ptr<Statement>> statements;
    for (const server::sql::PostgresText& p : translation.forPostgres)
        statements.push_back(
            std::make_unique<PgStatement>(m_server, p.text, p.parameters, [this] { return cancelRequested(); }));
    for (const server::sql::SqliteText& s : translation.forSqlite)
        statements.push_back(std::make_unique<SqliteStatement>(m_handle, s));
    return statements;
}

int Database::together(const std::function<int()>& statements)
{
    connect();
    // a transaction of its own on a server outside one; else a savepoint in the open one (on
    // the file a savepoint outside a transaction starts one)
    const bool ownTransaction = m_server && [this] {
        std::lock_guard lock(m_server->mutex); // a book's rows may be being read on another thread
        return PQtransactionStatus(m_server->connection) == PQTRANS_IDLE;
    }();
    const auto run = [this](const char* sql) {
        if (m_server) return runOnServer(sql);
        server::ConnectionLock lock(m_handle);
        if (sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DatabaseError(server::lastError(m_handle));
    };
    run(ownTransaction ? "BEGIN" : "SAVEPOINT LIVROS_BLOCO");
    auto undo = base::onFailure([&] {
        if (ownTransaction) return rollback();
        run("ROLLBACK TO SAVEPOINT LIVROS_BLOCO");
        run("RELEASE SAVEPOINT LIVROS_BLOCO");
    });
    const int changed = statements();
    run(ownTransaction ? "COMMIT" : "RELEASE SAVEPOINT LIVROS_BLOCO");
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
    Database* db = aliases().value(alias.toUpper());
    if (!db) throw DatabaseError("Alias de banco de dados desconhecido: " + alias);
    return *db;
}

void Database::runOnServer(const char* sql)
{
    PgConnectionUse use(m_server);
    PGresult* r = PQexec(use.connection(), sql);
    const ExecStatusType status = PQresultStatus(r);
    const QString message = r ? server::pg::errorOf(r) : server::pg::errorOf(m_server->connection);
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const bool lockTimeout = state && QByteArray(state) == "55P03";
    // the server answers the COMMIT of a failed transaction with a rollback, not an error
    const bool rolledBack = qstrcmp(sql, "COMMIT") == 0 && qstrcmp(PQcmdStatus(r), "ROLLBACK") == 0;
    PQclear(r);
    m_server->inTransaction = PQtransactionStatus(use.connection()) != PQTRANS_IDLE; // should the connection fall
    if (rolledBack)
        throw DatabaseError(QString::fromUtf8("A transação falhou antes do fim e foi desfeita: nada foi gravado."));
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    if (lockTimeout) throw lockedByAnotherUser();
    throw DatabaseError(message);
}

bool Database::isOwnFile(const QString& path)
{
    if (connect(), m_server) return false; // a book is never written into a server
    const char* file = sqlite3_db_filename(handle(), "main");
    if (!file || !*file || path.trimmed().isEmpty()) return false;
    // a file not written yet resolves through its folder
    const auto resolved = [](const QString& p) {
        const QFileInfo info(p);
        if (info.exists()) return info.canonicalFilePath();
        const QString folder = info.absoluteDir().canonicalPath();
        return folder.isEmpty() ? info.absoluteFilePath() : folder + "/" + info.fileName();
    };
    const QString target = resolved(path), database = resolved(QString::fromUtf8(file));
    for (const char* companion : {"", "-wal", "-shm", "-journal"})
        if (target == resolved(database + companion)) return true;
    return false;
}

void Database::beginWrite()
{
    connect();
    if (m_server) {
        // One writer of the suite's books at a time, as on the file: the lock is the server's
        // and ends with the transaction; another user's is waited for as long as on the file.
        runOnServer("BEGIN");
        auto rollBack = base::onFailure([this] { rollback(); });
        runOnServer("SET LOCAL lock_timeout = '10s'");
        runOnServer("SELECT pg_advisory_xact_lock(8363)");
        return;
    }
    // a read-only connection takes the lock and fails only at the first write
    const int rc = sqlite3_db_readonly(handle(), "main") == 1
                       ? SQLITE_READONLY
                       : sqlite3_exec(handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw lockedByAnotherUser();
    if ((rc & 0xff) == SQLITE_READONLY)
        throw DatabaseError(QString::fromUtf8("O banco de dados está aberto somente para leitura."));
    throw DatabaseError(server::lastError(handle()));
}

void Database::commit()
{
    if (m_server) {
        auto rollBack = base::onFailure([this] { rollback(); });
        return runOnServer("COMMIT");
    }
    if (sqlite3_exec(handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = server::lastError(handle());
        rollback();
        throw DatabaseError(message);
    }
}

void Database::rollback() noexcept
{
    if (m_server) {
        std::lock_guard lock(m_server->mutex);
        if (!m_server->answering && PQtransactionStatus(m_server->connection) != PQTRANS_IDLE)
            PQclear(PQexec(m_server->connection, "ROLLBACK"));
        if (!m_server->answering) m_server->inTransaction = false; // nothing of it is left to lose
        return;
    }
    if (m_handle && !sqlite3_get_autocommit(m_handle)) sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace db
