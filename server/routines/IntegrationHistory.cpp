// VORTA_FIS.PKG_INTEGRACAO_CONTABIL.PPL_HIST_LANCAMENTO_CONTABIL(id_integracao): the rows of the
// integration history of one integration, as a table function (an eponymous virtual table
// whose hidden column takes the argument).

#include "server/Session.h"
#include "server/routines/Registry.h"
#include "server/routines/SqlValue.h"

#include <QByteArray>
#include <vector>

namespace server::routines {

// Serves the history rows of one integration to SQL through SQLite's virtual table callbacks.
// During planning, xBestIndex turns an equality on the hidden column into the argument that
// xFilter receives. xFilter runs the inner query to its end and keeps the rows in the cursor;
// xNext, xEof and xColumn then walk that vector without querying again.
const char* const integrationHistoryFunction = "VORTA_FIS_PKG_INTEGRACAO_CONTABIL_PPL_HIST_LANCAMENTO_CONTABIL";

namespace {

// SQLite asks for columns by position, so this order must match the table declared in xConnect.
enum Column { IdLancamento, Usuario, IdIntegracao };

struct Table
{
    // Must stay the first member: the callbacks cast the pointer SQLite holds to this base back to
    // the whole struct.
    sqlite3_vtab base{};
    sqlite3* db = nullptr;
};

struct Cursor
{
    sqlite3_vtab_cursor base{};
    struct Row
    {
        sqlite3_int64 entry;
        QByteArray user;
        // Keeps a NULL user apart from an empty one.
        bool userNull;
    };
    std::vector<Row> rows;
    size_t at = 0;
    sqlite3_int64 argument = 0;
    // The items of an entry come one after another and ask for the same integration: its rows
    // are read once while the database stays as it was.
    bool loaded = false;
    quint64 loadedVersion = 0;
};

int xConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**)
{
    int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(ID_LANCAMENTO_CONTABIL, USUARIO, ID_INTEGRACAO HIDDEN)");
    if (rc != SQLITE_OK) return rc;
    auto* t = new Table;
    t->db = db;
    *out = &t->base;
    return SQLITE_OK;
}

int xDisconnect(sqlite3_vtab* vtab)
{
    delete reinterpret_cast<Table*>(vtab);
    return SQLITE_OK;
}

// Only a call with its argument makes sense: give that plan a low cost.
int xBestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn == IdIntegracao && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            // The argument comes from a table placed later in this join order; refusing the plan
            // makes SQLite try another order.
            if (!c.usable) return SQLITE_CONSTRAINT;
            // Position 1 here arrives as argv[0] in xFilter.
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = 1;
            info->estimatedCost = 10;
            info->estimatedRows = 2;
            return SQLITE_OK;
        }
    }
    // Without an argument the plan is still accepted, but xFilter returns no rows for it; the huge
    // cost steers the planner away.
    info->idxNum = 0;
    info->estimatedCost = 1e12;
    return SQLITE_OK;
}

int xOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    auto* c = new Cursor;
    *out = &c->base;
    return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor* cur)
{
    delete reinterpret_cast<Cursor*>(cur);
    return SQLITE_OK;
}

int xFilter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv)
{
    auto* c = reinterpret_cast<Cursor*>(cur);
    auto* t = reinterpret_cast<Table*>(cur->pVtab);
    // A join calls xFilter again on the same cursor for each outer row, so the position rewinds
    // even when the rows are reused.
    c->at = 0;
    if (idxNum != 1 || argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        c->rows.clear();
        c->loaded = false;
        return SQLITE_OK;
    }
    Session* session = Session::of(t->db);
    if (!session) return SQLITE_ERROR;
    const sqlite3_int64 argument = sqlite3_value_int64(argv[0]);
    const quint64 version = session->dataVersion();
    if (c->loaded && argument == c->argument && version == c->loadedVersion) return SQLITE_OK;
    c->rows.clear();
    // Cleared before reading, so rows left by a query that fails halfway are not reused.
    c->loaded = false;
    c->argument = argument;
    // Exceptions must not unwind through SQLite's C code, so they become result codes here.
    try {
        Statement q(*session, "SELECT ID_LANCAMENTO_CONTABIL, USUARIO FROM VORTA_FIS_HIST_INTEGRACAO_CONTABIL "
                              "WHERE ID_INTEGRACAO_CONTABIL = ?1");
        q.bind(1, double(c->argument));
        while (q.step()) c->rows.push_back({sqlite3_int64(q.number(0)), q.text(1).toUtf8(), q.isNull(1)});
        c->loaded = true;
        c->loadedVersion = version;
    } catch (const Interrupted&) {
        return SQLITE_INTERRUPT;
    } catch (const std::exception& e) {
        // SQLite frees this message itself, so it must come from sqlite3_mprintf, and the previous
        // one is released first.
        sqlite3_free(cur->pVtab->zErrMsg);
        cur->pVtab->zErrMsg = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int xNext(sqlite3_vtab_cursor* cur)
{
    ++reinterpret_cast<Cursor*>(cur)->at;
    return SQLITE_OK;
}

int xEof(sqlite3_vtab_cursor* cur)
{
    auto* c = reinterpret_cast<Cursor*>(cur);
    return c->at >= c->rows.size();
}

int xColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int column)
{
    auto* c = reinterpret_cast<Cursor*>(cur);
    const auto& row = c->rows[c->at];
    switch (column) {
    case IdLancamento:
        sqlite3_result_int64(ctx, row.entry);
        break;
    case Usuario:
        if (row.userNull) sqlite3_result_null(ctx);
        else sqlite3_result_text(ctx, row.user.constData(), row.user.size(), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_result_int64(ctx, c->argument);
    }
    return SQLITE_OK;
}

// The row's position in the current result: it restarts at 0 with each xFilter and identifies
// nothing beyond it.
int xRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid)
{
    *rowid = sqlite3_int64(reinterpret_cast<Cursor*>(cur)->at);
    return SQLITE_OK;
}

const sqlite3_module module = {
    0,       // iVersion
    nullptr, // xCreate: eponymous only
    xConnect, xBestIndex, xDisconnect, nullptr, xOpen,   xClose,  xFilter, xNext,   xEof,    xColumn, xRowid,
    nullptr,  nullptr,    nullptr,     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

} // namespace

void registerIntegrationHistory(sqlite3* db)
{
    // SQLite keeps the pointer to the module, hence its static lifetime. No client data is passed;
    // xFilter finds the session from the connection.
    sqlite3_create_module(db, integrationHistoryFunction, &module, nullptr);
}

} // namespace server::routines
