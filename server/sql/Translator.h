#pragma once

#include "server/Catalog.h"
#include "server/sql/SqliteText.h"

#include <QStringList>

namespace server::sql {

// A statement as PostgreSQL runs it, with the parameter name of each position ($1, $2, ...).
struct PostgresText
{
    QString text;
    QStringList parameters;
};

// The statements that stand for one Oracle text, for the server asked for: one statement, or
// the statements of an anonymous BEGIN ... END; block, to be run in order.
struct Translation
{
    QList<SqliteText> forSqlite;
    QList<PostgresText> forPostgres;
    // The statements as written, to show (the SQLite ones with the sums their reader adds).
    QStringList shown() const;
};

// The server a translation is for: the embedded SQLite file, or a PostgreSQL server.
enum class Dialect { Sqlite, Postgres };

// Translates an Oracle SQL text. The passes both servers share run first, each on the whole
// statement, in this order (each one's reason in docs/developing.md): names, hierarchical
// queries, outer joins, ROWNUM, ties of the sort order, NULLs in the sort order, select-list
// literals, expressions. Then the tree is written for the server asked for, from the shared
// tree: writeForSqlite (SqliteTarget) or applyPostgres (PostgresPass).
// Throws TranslationError for what it cannot carry over faithfully.
Translation translate(const QString& oracleSql, const Catalog& catalog = Catalog::suite(),
                      Dialect dialect = Dialect::Sqlite);

// As translate(), remembering the result per text: each text is translated once. The cache is
// the process's, under a lock: statements are prepared on the caller's thread and on the thread
// that reads a book's rows ahead.
Translation translateCached(const QString& oracleSql, Dialect dialect = Dialect::Sqlite);

} // namespace server::sql
