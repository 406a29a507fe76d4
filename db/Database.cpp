#include "db/Database.h"
#include "server/ScopeExit.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/SqliteStatement.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/sql/Translator.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <sqlite3.h>

namespace db {

namespace {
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
    if (m_handle && !m_adopted) server::closeSession(m_handle);
    if (m_handle && m_progress) sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    m_handle = handle;
    m_adopted = handle != nullptr;
    installProgress();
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
    if (m_handle && m_progress) sqlite3_progress_handler(m_handle, 0, nullptr, nullptr); // the host's again
    if (m_handle && !m_adopted) server::closeSession(m_handle);
    m_handle = nullptr;
    m_adopted = false;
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
    if (m_handle) return m_handle;
    QString server = param("SERVER NAME");
    if (server.isEmpty()) throw DatabaseError("Conexão com o banco de dados não configurada (SERVER NAME vazio).");
    try {
        server::SessionOptions options;
        options.user = param("USER NAME");
        options.create = false;
        m_handle = server::openSession(server, options);
    } catch (const server::ServerError& e) {
        throw DatabaseError(e.message());
    }
    m_adopted = false;
    installProgress();
    if (afterConnect) {
        auto closeAgain = server::onFailure([this] {
            server::closeSession(m_handle);
            m_handle = nullptr;
        });
        afterConnect(*this);
    }
    return m_handle;
}

std::vector<std::unique_ptr<Statement>> Database::prepare(const QString& oracleSql)
{
    sqlite3* connection = handle();
    server::sql::Translation translation;
    try {
        translation = server::sql::translateCached(oracleSql);
    } catch (const std::exception& e) {
        throw DatabaseError(QString::fromUtf8(e.what()));
    }
    std::vector<std::unique_ptr<Statement>> statements;
    for (const QString& text : translation.statements)
        statements.push_back(std::make_unique<SqliteStatement>(connection, text));
    return statements;
}

void Database::run(const char* sql)
{
    sqlite3* connection = handle();
    server::ConnectionLock lock(connection);
    if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DatabaseError(server::lastError(connection));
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

bool Database::isOwnFile(const QString& path)
{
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
    // a read-only connection takes the lock and fails only at the first write
    const int rc = sqlite3_db_readonly(handle(), "main") == 1
                       ? SQLITE_READONLY
                       : sqlite3_exec(handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw DatabaseError(QString::fromUtf8("O banco de dados está sendo gravado por outro usuário e continua "
                                              "bloqueado: tente novamente em instantes."));
    if ((rc & 0xff) == SQLITE_READONLY)
        throw DatabaseError(QString::fromUtf8("O banco de dados está aberto somente para leitura."));
    throw DatabaseError(server::lastError(handle()));
}

void Database::commit()
{
    if (sqlite3_exec(handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = server::lastError(handle());
        rollback();
        throw DatabaseError(message);
    }
}

void Database::rollback() noexcept
{
    if (m_handle && !sqlite3_get_autocommit(m_handle)) sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace db
