/*
 * Puts the SQL functions of all the routine tables on a SQLite connection and tells the rest of
 * the server which names exist. registerAll and the catalog both walk the list from tables(), so a
 * new row in a listed table reaches both, while a new table has to be added to that list. The
 * functions share one Session, passed as their user data and owned by the connection.
 */
#include "server/routines/Registry.h"

#include "server/Catalog.h"
#include "server/Schema.h"
#include "server/Session.h"
#include "server/SqlExec.h"

#include <QSet>

namespace server::routines {

namespace {

std::vector<const std::vector<Routine>*> tables()
{
    return {&oracleFunctions(), &exactArithmetic(), &sessionRoutines(),
            &accountRoutines(), &entryRoutines(),   &balanceRoutines()};
}

void destroySession(void* session)
{
    delete static_cast<Session*>(session);
}

} // namespace

void registerAll(sqlite3* db, Session* session)
{
    bool ownerSet = false;
    for (const auto* table : tables()) {
        for (const Routine& r : *table) {
            int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
            // The first registration owns the session: closing the connection frees it.
            void (*destroy)(void*) = ownerSet ? nullptr : destroySession;
            ownerSet = true;
            // SQLite also runs the destructor when this call fails or when the same name and
            // argument count is registered again. The caller must therefore not delete the session
            // after an error, and the very first routine must not be redefined later, as the
            // others would keep a dangling pointer.
            if (sqlite3_create_function_v2(db, r.name, r.arguments, flags, session, r.function, nullptr, nullptr,
                                           destroy)
                != SQLITE_OK)
                throw ServerError(QString("não foi possível registrar a função %1: %2").arg(r.name, lastError(db)));
        }
    }
    registerExactSum(db, session);
    registerIntegrationHistory(db);
}

} // namespace server::routines

namespace server {

namespace {

class SuiteCatalog : public Catalog
{
public:
    SuiteCatalog()
    {
        for (const auto* table : routines::tables())
            for (const routines::Routine& r : *table) m_routines.insert(QString::fromLatin1(r.name));
        m_routines.insert(QString::fromLatin1(routines::integrationHistoryFunction));
        for (const QString& t : tableNames()) m_tables.insert(t);
    }
    bool isRoutine(const QString& name) const override { return m_routines.contains(name); }
    bool isTable(const QString& name) const override { return m_tables.contains(name); }
    QString primaryKey(const QString& name) const override { return primaryKeyOf(name); }
    bool isSchema(const QString& name) const override
    {
        // Names are compared exactly, as in the sets above, so they have to arrive in upper case.
        return name == "VORTA" || name == "VORTA_FIS" || name == "VORTA_GER" || name == "VORTA_MAT"
               || name == "VORTA_FIN" || name == "DBMS_SESSION" || name == "LIVROS";
    }

private:
    QSet<QString> m_routines;
    QSet<QString> m_tables;
};

} // namespace

const Catalog& Catalog::suite()
{
    static const SuiteCatalog catalog;
    return catalog;
}

} // namespace server
