/*
 * Runs SQL on a connection and turns SQLite's error state into ServerError messages for the user.
 * exec holds a ConnectionLock from before the call until the message is read, so another thread's
 * call on the same connection cannot replace the error in between.
 */
#include "server/SqlExec.h"

#include <sqlite3.h>

namespace server {

ConnectionLock::ConnectionLock(sqlite3* db) : m_mutex(sqlite3_db_mutex(db))
{
    sqlite3_mutex_enter(m_mutex); // no-op on a connection without its own mutex
}

ConnectionLock::~ConnectionLock()
{
    sqlite3_mutex_leave(m_mutex);
}

void exec(sqlite3* db, const QString& sql)
{
    ConnectionLock lock(db);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error); // the same words lastError() gives, with the user's sentence
        throw ServerError(lastError(db));
    }
}

QString lastError(sqlite3* db)
{
    const QString engine = QString::fromUtf8(sqlite3_errmsg(db));
    // what a user meets, in a sentence they can act on; the engine's own words follow
    const char* said = nullptr;
    // The mask reduces an extended result code to its primary one, so one case covers a whole
    // family: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_NOTADB:
        said = "O arquivo não é um banco de dados.";
        break;
    case SQLITE_CORRUPT:
        said = "O arquivo do banco de dados está danificado; restaure uma cópia de segurança.";
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        said = "O banco de dados está bloqueado por outro usuário; tente novamente em instantes.";
        break;
    case SQLITE_FULL:
        said = "Não há espaço livre no disco do banco de dados.";
        break;
    case SQLITE_READONLY:
        said = "O banco de dados está aberto somente para leitura.";
        break;
    case SQLITE_CANTOPEN:
        said = "Não foi possível abrir o arquivo do banco de dados.";
        break;
    case SQLITE_PERM:
        said = "Sem permissão para usar o arquivo do banco de dados.";
        break;
    case SQLITE_IOERR:
        said = "Falha de leitura ou gravação no disco do banco de dados.";
        break;
    case SQLITE_NOMEM:
        said = "Memória insuficiente para o banco de dados.";
        break;
    default:
        // Other codes, such as a constraint or syntax error, keep SQLite's text alone, without a
        // sentence or parentheses.
        return engine;
    }
    return QString::fromUtf8(said) + " (" + engine + ")";
}

} // namespace server
