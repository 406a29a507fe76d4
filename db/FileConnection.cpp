// A connection on a database file: the embedded server's SQLite handle.

#include "db/Connection.h"

#include "db/DatabaseError.h"
#include "db/SqliteStatement.h"
#include "server/Session.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/sql/Translator.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>
#include <thread>

namespace db {

namespace {

class FileConnection : public Connection
{
public:
    FileConnection(sqlite3* handle, bool adopted) : m_handle(handle), m_adopted(adopted) {}
    ~FileConnection() override
    {
        if (m_tick) sqlite3_progress_handler(m_handle, 0, nullptr, nullptr); // the host's again
        if (!m_adopted) server::closeSession(m_handle);
    }

    std::vector<std::unique_ptr<Statement>> prepare(const QString& oracleSql, const std::function<bool()>&) override
    {
        server::sql::Translation translation;
        try {
            translation = server::sql::translateCached(oracleSql, server::sql::Dialect::Sqlite);
        } catch (const std::exception& e) {
            throw DatabaseError(QString::fromUtf8(e.what()));
        }
        std::vector<std::unique_ptr<Statement>> statements;
        for (const server::sql::SqliteText& s : translation.forSqlite)
            statements.push_back(std::make_unique<SqliteStatement>(m_handle, s));
        return statements;
    }

    std::shared_ptr<void> holdReadView() override
    {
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

    void run(const char* command) override
    {
        server::ConnectionLock lock(m_handle);
        if (sqlite3_exec(m_handle, command, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DatabaseError(server::lastError(m_handle));
    }

    bool inTransaction() override { return !sqlite3_get_autocommit(m_handle); }

    void beginWrite() override
    {
        // a read-only connection takes the lock and fails only at the first write
        const int rc = sqlite3_db_readonly(m_handle, "main") == 1
                           ? SQLITE_READONLY
                           : sqlite3_exec(m_handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return;
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw lockedByAnotherUser();
        if ((rc & 0xff) == SQLITE_READONLY)
            throw DatabaseError(QString::fromUtf8("O banco de dados está aberto somente para leitura."));
        throw DatabaseError(server::lastError(m_handle));
    }

    void commit() override
    {
        if (sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QString message = server::lastError(m_handle);
            rollback();
            throw DatabaseError(message);
        }
    }

    void rollback() noexcept override
    {
        if (!sqlite3_get_autocommit(m_handle)) sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    bool isOwnFile(const QString& path) override
    {
        const char* file = sqlite3_db_filename(m_handle, "main");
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

    void setProgress(std::function<bool()> tick) override
    {
        // every 20,000 virtual-machine steps: a few milliseconds of work
        m_tick = std::move(tick);
        m_tickThread = std::this_thread::get_id();
        sqlite3_progress_handler(m_handle, m_tick ? 20000 : 0, m_tick ? onProgress : nullptr, this);
    }

    sqlite3* fileHandle() override { return m_handle; }

private:
    // The windows' events that the tick lets through may start a statement of their own on this
    // connection: the session marks the thread as awaiting an answer meanwhile, and such a
    // statement is refused (SqliteStatement), as on a server.
    static int onProgress(void* connection)
    {
        auto* self = static_cast<FileConnection*>(connection);
        if (std::this_thread::get_id() != self->m_tickThread || !self->m_tick) return 0;
        server::Session* session = server::Session::of(self->m_handle);
        if (session) session->answeringThread = std::this_thread::get_id();
        const bool stop = self->m_tick();
        if (session) session->answeringThread = std::thread::id();
        return stop ? 1 : 0;
    }

    sqlite3* m_handle;
    bool m_adopted;
    std::function<bool()> m_tick;
    std::thread::id m_tickThread;
};

} // namespace

std::unique_ptr<Connection> fileConnection(sqlite3* handle, bool adopted)
{
    return std::make_unique<FileConnection>(handle, adopted);
}

} // namespace db
