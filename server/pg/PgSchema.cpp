/*
 * Derives the server's schema from the tables and indexes of a fresh in-memory SQLite database,
 * and creates or upgrades it over a connection. fileSchema builds the definitions once, and the
 * functions below pick from them: createSchema the stored tables, createIndexesAndViews what
 * follows the data, createSessionTables the temporary ones. A version table records which schema a
 * database holds. The two upgrade functions share one advisory lock, so sessions that start
 * together take turns.
 */
#include "server/pg/PgSchema.h"

#include "base/ScopeExit.h"
#include "server/Schema.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/pg/OracleFunctions.h"
#include "server/pg/PgExec.h"
#include "server/pg/SuiteRoutines.h"

#include <QRegularExpression>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace server::pg {

namespace {

// The file's tables of each connection's own: temporary on the server too.
bool isSessionTable(const QString& flatName)
{
    return flatName == "VORTA_CLAUSULA_IN" || flatName == "VORTA_VORTA_SESSION";
}

// VARCHAR2(40) becomes varchar(40), the eight letters of the name cut off. The other types must
// match exactly: NUMBER(10,2) throws, as does an unknown type, so no column is created with a
// guessed type.
QString serverType(const QString& declared)
{
    const QString type = declared.trimmed().toUpper();
    if (type == "NUMBER") return "numeric";
    if (type == "DATE") return "timestamp(0)";
    if (type == "BLOB") return "bytea";
    if (type.startsWith("VARCHAR2")) return "varchar" + type.mid(8);
    throw ServerError("tipo de coluna sem equivalente no servidor: " + declared);
}

// SQL NULL comes back as a null QString, distinct from an empty text; the column defaults below
// depend on that.
QList<QStringList> fileRows(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw ServerError(lastError(db));
    QList<QStringList> out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row << (text ? QString::fromUtf8(text) : QString());
        }
        out << row;
    }
    sqlite3_finalize(stmt);
    return out;
}

struct FileSchema
{
    QList<ServerTable> tables;
    // Complete CREATE INDEX statements, already with the server's names.
    QStringList indexes;
};

// Read once from a new in-memory suite database: its tables, then its indexes.
const FileSchema& fileSchema()
{
    // Initialised on the first call, even with several threads; if it throws, the next call tries
    // again.
    static const FileSchema schema = [] {
        FileSchema s;
        sqlite3* db = server::openSession(":memory:");
        auto close = base::onExit([db] { server::closeSession(db); });
        static const QRegularExpression index(
            R"(CREATE INDEX (?:IF NOT EXISTS )?(?:temp\.)?(\w+) ON (\w+) \(([^)]*)\))");
        for (const char* catalog : {"sqlite_schema", "sqlite_temp_schema"}) {
            // Indexes SQLite makes by itself for key constraints have no sql and are left out; the
            // server makes its own for a primary key.
            for (const QStringList& object : fileRows(db, QString("SELECT type, name, sql FROM %1 WHERE type IN "
                                                                  "('table', 'index') AND sql IS NOT NULL "
                                                                  "ORDER BY rowid")
                                                              .arg(catalog))) {
                if (object[0] == "index") {
                    const auto m = index.match(object[2]);
                    // A form the pattern doesn't know, such as CREATE UNIQUE INDEX, stops here
                    // instead of being dropped silently.
                    if (!m.hasMatch()) throw ServerError("índice sem equivalente no servidor: " + object[2]);
                    s.indexes << QString("CREATE INDEX %1 ON %2 (%3)")
                                     .arg(m.captured(1).toLower(), serverName(m.captured(2)), m.captured(3).toLower());
                    continue;
                }
                ServerTable t;
                t.flatName = object[1];
                t.name = serverName(t.flatName);
                QStringList definitions;
                for (const QStringList& c : fileRows(db, QString("SELECT name, type, \"notnull\", dflt_value, pk FROM "
                                                                 "pragma_table_info('%1')")
                                                             .arg(t.flatName))) {
                    // The order kept here is the order of the column list that copyTable gives to
                    // COPY.
                    t.columns << c[0].toLower();
                    QString d = c[0].toLower() + ' ' + serverType(c[1]);
                    if (c[4] == "1") d += " PRIMARY KEY";
                    if (c[2] == "1") d += " NOT NULL";
                    // The default is passed on as SQLite spells it, so it must also be a valid
                    // PostgreSQL expression.
                    if (!c[3].isNull()) d += " DEFAULT " + c[3];
                    definitions << d;
                }
                const QString temp = isSessionTable(t.flatName) ? "TEMP " : "";
                // TEMP already places the table, so pg_temp.clausula_in is created as plain
                // clausula_in.
                const QString name = temp.isEmpty() ? t.name : t.name.section('.', 1);
                t.create = QString("CREATE %1TABLE IF NOT EXISTS %2 (%3)").arg(temp, name, definitions.join(", "));
                s.tables << t;
            }
        }
        return s;
    }();
    return schema;
}

// The views, as the file declares them, in the server's words.
const char* const views = R"SQL(
CREATE VIEW vorta.empresas_permitidas AS
    SELECT DISTINCT codigo_empresa FROM vorta.empresas_permitidas_usuario
     WHERE usuario IS NULL OR usuario = vorta.ora_user();
CREATE VIEW vorta_fis.saldo_conta AS
SELECT codigo_conta_contabil, id_filial, codigo_objeto_custo, origem_analitica, codigo_analitico,
       CASE WHEN abertura = 1 THEN TIMESTAMP '0001-01-01 00:00:00' ELSE data END data, saldo, abertura
  FROM vorta_fis.saldo_conta_dia;
)SQL";

// Oracle's USER: the login the session was opened as, in capitals, unless the session says
// otherwise (vorta.usuario, left by the host).
const char* const userFunction = R"SQL(
CREATE FUNCTION vorta.ora_user() RETURNS varchar LANGUAGE sql STABLE AS
$$ SELECT COALESCE(NULLIF(current_setting('vorta.usuario', true), ''), upper(session_user)) $$;
)SQL";

// Lies in the schema vorta, so createSchema's DROP ... CASCADE removes it together with the tables
// it describes.
const char* const versionTable = "vorta.livros_esquema";

} // namespace

// The order matters to serverName: a name that begins another, as vorta does vorta_fis, must come
// after it.
const QStringList& schemaNames()
{
    static const QStringList names{"vorta_fis", "vorta_ger",    "vorta_fin", "vorta_mat",
                                   "vorta",     "dbms_session", "livros"};
    return names;
}

QString serverName(const QString& flatName)
{
    const QString lower = flatName.toLower();
    // Must come before the loop, which would turn VORTA_CLAUSULA_IN into vorta.clausula_in. The
    // six characters cut are "vorta_".
    if (isSessionTable(flatName)) return "pg_temp." + lower.mid(6);
    // With vorta tried first, VORTA_FIS_EMPRESA would become vorta.fis_empresa.
    for (const QString& schema : schemaNames()) // longest first: vorta_fis_x before vorta_x
        if (lower.startsWith(schema + '_')) return schema + '.' + lower.mid(schema.size() + 1);
    return "public." + lower;
}

const QList<ServerTable>& serverTables()
{
    return fileSchema().tables;
}

// Drops come first, then schemas, tables, the version row and functions. The drops cascade, so the
// suite's old data goes too.
void createSchema(pg_conn* connection)
{
    QStringList script;
    for (const QString& schema : schemaNames()) script << QString("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema);
    // Neither ora nor public.dual is covered by schemaNames, so each needs its own drop; an old
    // dual would otherwise survive CREATE TABLE IF NOT EXISTS.
    script << "DROP SCHEMA IF EXISTS ora CASCADE";
    script << "DROP TABLE IF EXISTS public.dual";
    for (const QString& schema : schemaNames()) script << QString("CREATE SCHEMA %1").arg(schema);
    for (const ServerTable& t : serverTables())
        if (!isSessionTable(t.flatName)) script << t.create;
    script << QString("CREATE TABLE %1 (versao integer NOT NULL)").arg(versionTable);
    script << QString("INSERT INTO %1 VALUES (%2)").arg(versionTable).arg(server::schemaVersion);
    script << userFunction << oracleFunctionsSql() << suiteRoutinesSql();
    exec(connection, script.join(";\n"));
}

// Needs createSchema's tables and vorta.ora_user, which the first view calls. Indexes on pg_temp
// tables are left to createSessionTables.
void createIndexesAndViews(pg_conn* connection)
{
    QStringList script;
    for (const QString& index : fileSchema().indexes)
        if (!index.contains("pg_temp.")) script << index;
    script << views;
    exec(connection, script.join(";\n"));
}

int storedSchemaVersion(pg_conn* connection)
{
    // to_regclass gives NULL for a missing table where a direct query would raise an error and
    // abort the transaction upgradeSchema has open.
    const auto found = rows(connection, QString("SELECT to_regclass('%1') IS NOT NULL").arg(versionTable));
    if (found.value(0).value(0) != "t") return 0;
    return rows(connection, QString("SELECT max(versao) FROM %1").arg(versionTable)).value(0).value(0).toInt();
}

bool isSuiteDatabase(pg_conn* connection)
{
    // Equality, so a database of a newer version doesn't count either.
    return storedSchemaVersion(connection) == server::schemaVersion;
}

void upgradeSchema(pg_conn* connection)
{
    // one session upgrades, the others wait for it and find the work done
    QStringList script{"BEGIN", "SELECT pg_advisory_xact_lock(8364)"};
    exec(connection, script.join(";\n"));
    auto rollback = base::onFailure([connection] { exec(connection, "ROLLBACK"); });
    // Read only after the lock is granted, so that a session that waited sees the version the
    // first one committed. The lock lasts until the transaction ends.
    const int from = storedSchemaVersion(connection);
    script.clear();
    // 0 means the database holds no suite schema, and nothing is added to it. Versions 1 and 2 get
    // the tables; later ones only the new number.
    if (from > 0 && from < 3) { // the module's own tables
        script << "CREATE SCHEMA IF NOT EXISTS livros";
        for (const ServerTable& t : serverTables())
            if (server::isModuleTable(t.flatName)) script << t.create;
        for (const QString& index : fileSchema().indexes)
            if (index.contains(" livros."))
                script << QString(index).replace("CREATE INDEX ", "CREATE INDEX IF NOT EXISTS ");
    }
    if (from > 0 && from < server::schemaVersion)
        script << QString("UPDATE %1 SET versao = %2").arg(versionTable).arg(server::schemaVersion);
    // Sent even when there is nothing to upgrade, as it also ends the transaction and releases the
    // lock.
    script << "COMMIT";
    exec(connection, script.join(";\n"));
}

void upgradeRoutines(pg_conn* connection)
{
    // ora.text(numeric) stands for the whole set: "t" means it is still PL/pgSQL and this login
    // has its owner's rights. The cast to regprocedure raises an error if the function doesn't
    // exist, and that error reaches the caller.
    const auto earlier = rows(connection, "SELECT l.lanname = 'plpgsql' AND pg_has_role(p.proowner, 'USAGE') "
                                          "FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang "
                                          "WHERE p.oid = 'ora.text(numeric)'::regprocedure");
    if (earlier.value(0).value(0) != "t") return;
    // One session replaces them, the others wait for it and replace them again, harmlessly; as
    // their owner, whose the new ones are too. The earlier functions give the same results: a
    // failure (a timeout of the login's) leaves them and the session goes on.
    try {
        // The `true` makes the role last only for this transaction, so the login's own role
        // returns at COMMIT or ROLLBACK.
        exec(connection, "BEGIN; SELECT pg_advisory_xact_lock(8364); "
                         "SELECT set_config('role', r.rolname, true) FROM pg_proc p JOIN pg_roles r ON r.oid = "
                         "p.proowner WHERE p.oid = 'ora.text(numeric)'::regprocedure");
        // COMMIT is appended directly, so the script must end with a semicolon.
        exec(connection, QString::fromUtf8(inlinedOracleFunctionsSql()) + "COMMIT");
    } catch (const ServerError&) {
        // Calls PQexec directly because exec would throw if the ROLLBACK failed too, for instance
        // on a lost connection.
        PQclear(PQexec(connection, "ROLLBACK"));
    }
}

// Temporary tables vanish with their connection, so each new one needs this call, and both ends
// need it before copySessionTables. IF NOT EXISTS makes a repeated call harmless.
void createSessionTables(pg_conn* connection)
{
    QStringList script;
    for (const ServerTable& t : serverTables())
        if (isSessionTable(t.flatName)) script << t.create;
    for (const QString& index : fileSchema().indexes)
        if (index.contains("pg_temp."))
            script << QString(index).replace("CREATE INDEX ", "CREATE INDEX IF NOT EXISTS ");
    exec(connection, script.join(";\n"));
}

} // namespace server::pg
