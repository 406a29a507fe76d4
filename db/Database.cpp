#include "db/Database.h"
#include "server/ScopeExit.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"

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
    if (m_handle) sqlite3_progress_handler(m_handle, m_progress ? 20000 : 0, m_progress ? onProgress : nullptr, this);
}

int Database::onProgress(void* database)
{
    auto* self = static_cast<Database*>(database);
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

} // namespace db
