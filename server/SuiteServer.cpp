#include "server/SuiteServer.h"
#include "server/ScopeExit.h"

#include "server/Schema.h"
#include "server/Session.h"
#include "server/SqlExec.h"
#include "server/routines/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace server {

namespace {

QString defaultUser()
{
    QString user = qEnvironmentVariable("LIVROS_USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USER", "VORTA");
    return user.toUpper();
}

int intQuery(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw ServerError(lastError(db));
    int value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    return value;
}

void prepareSchema(sqlite3* db, const QString& path)
{
    int version = intQuery(db, "PRAGMA user_version");
    if (version == schemaVersion) return;
    if (version == 0 && intQuery(db, "SELECT COUNT(*) FROM sqlite_master") == 0) {
        createSchema(db);
        return;
    }
    if (version > 0 && version < schemaVersion) return upgradeSchema(db, version);
    throw ServerError(QString("O arquivo %1 não é um banco de dados da suíte nesta versão (esquema %2, esperado %3).")
                          .arg(path)
                          .arg(version)
                          .arg(schemaVersion));
}

} // namespace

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
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        QString message = db ? lastError(db) : QString("sem memória");
        sqlite3_close(db);
        throw ServerError(QString("Não foi possível abrir o banco de dados %1: %2").arg(path, message));
    }
    auto closeAgain = onFailure([db] { closeSession(db); });
    {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_extended_result_codes(db, 1);
        exec(db, "PRAGMA case_sensitive_like = ON"); // LIKE tells letter case apart, as in Oracle
        auto* session = new Session(db, options.user.isEmpty() ? defaultUser() : options.user.toUpper());
        // From here the connection owns the session (freed when it closes).
        routines::registerAll(db, session);
        if (!memory) exec(db, "PRAGMA journal_mode = WAL");
        prepareSchema(db, path);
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
