#include "server/SuiteServer.h"
#include "base/ScopeExit.h"

#include "server/Schema.h"
#include "server/Session.h"
#include "server/SqlExec.h"
#include "server/routines/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>
#include <unistd.h>

namespace server {

namespace {

// This user may write the file or folder.
bool writable(const QString& path)
{
    return ::access(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), W_OK) == 0;
}

int intQuery(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw ServerError(lastError(db));
    const int rc = sqlite3_step(stmt);
    const int value = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw ServerError(lastError(db)); // not read: not taken for 0
    return value;
}

// Nothing is written to a file before it is known to be a suite database: the schema goes
// only into a file this session has just created, an upgrade only into an older suite file.
void prepareSchema(sqlite3* db, const QString& path, bool created, bool readOnly)
{
    int version = intQuery(db, "PRAGMA user_version");
    if (version == schemaVersion) return;
    if (created && version == 0 && intQuery(db, "SELECT COUNT(*) FROM sqlite_master") == 0) {
        createSchema(db);
        return;
    }
    if (!readOnly && version > 0 && version < schemaVersion) return upgradeSchema(db, version);
    throw ServerError(QString("O arquivo %1 não é um banco de dados da suíte nesta versão (esquema %2, esperado %3).")
                          .arg(path)
                          .arg(version)
                          .arg(schemaVersion));
}

} // namespace

QString defaultUser()
{
    QString user = qEnvironmentVariable("LIVROS_USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USER", "VORTA");
    return user.toUpper();
}

sqlite3* openSession(const QString& path, const SessionOptions& options)
{
    const bool memory = path == ":memory:";
    if (!memory) {
        QFileInfo info(path);
        if (!info.absoluteDir().exists())
            throw ServerError(QString("A pasta do banco de dados não existe: %1").arg(info.absolutePath()));
        if (!options.create && !info.exists())
            throw ServerError(QString("O banco de dados não existe: %1").arg(info.absoluteFilePath()));
        if (info.exists() && info.isDir())
            throw ServerError(QString("O caminho do banco de dados é uma pasta: %1").arg(info.absoluteFilePath()));
    }
    const bool created = memory || !QFileInfo::exists(path);
    // a file this user may not change is read as it is: no journal mode forced, no log files
    const bool readOnly =
        !memory && (options.readOnly || (!created && !(writable(path) && writable(QFileInfo(path).absolutePath()))));
    // No memory statistics are read here: without them every allocation of a million-row book
    // takes no global lock. Only before the library's first use; later it is a no-op.
    static const bool statisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)statisticsOff;
    sqlite3* db = nullptr;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
    QString name = path;
    // A reader that may not change the file creates no log files beside it: they would be its
    // own, and the owner could no longer write through them. Without a log index (no one has the
    // file open for writing) it reads the file as it stands; else it reads the index the writers
    // keep, without writing to it.
    if (readOnly && !memory) {
        const bool indexThere = QFileInfo::exists(path + "-shm");
        name = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
               + (indexThere ? "?readonly_shm=1" : "?immutable=1");
        flags |= SQLITE_OPEN_URI;
    }
    if (sqlite3_open_v2(name.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        QString message = db ? lastError(db) : QString("sem memória");
        sqlite3_close(db);
        throw ServerError(QString("Não foi possível abrir o banco de dados %1: %2").arg(path, message));
    }
    auto closeAgain = base::onFailure([db] { closeSession(db); });
    {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_extended_result_codes(db, 1);
        exec(db, "PRAGMA case_sensitive_like = ON"); // LIKE tells letter case apart, as in Oracle
        // No helper threads for sorting: with them, rows the ORDER BY leaves tied (the items of
        // one entry on one account) come out in an order that depends on the threads' timing,
        // and two printings of one book would differ line by line.
        auto* session = new Session(db, options.user.isEmpty() ? defaultUser() : options.user.toUpper());
        // From here the connection owns the session (freed when it closes).
        routines::registerAll(db, session);
        prepareSchema(db, path, created && options.create, readOnly);
        if (!memory && !readOnly) exec(db, "PRAGMA journal_mode = WAL");
        createSessionTables(db);
    }
    return db;
}

bool isSuiteDatabase(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) != SQLITE_OK) return false;
    const bool ours = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == schemaVersion;
    sqlite3_finalize(stmt);
    return ours
           && sqlite3_table_column_metadata(db, "temp", "VORTA_VORTA_SESSION", "NAME", nullptr, nullptr, nullptr,
                                            nullptr, nullptr)
                  == SQLITE_OK;
}

void closeSession(sqlite3* db)
{
    if (!db) return;
    if (Session* s = Session::of(db)) s->finalizeStatements();
    sqlite3_close_v2(db);
}

} // namespace server
