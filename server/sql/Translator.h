#pragma once

#include "server/Catalog.h"
#include "server/sql/RunningSums.h"

#include <QStringList>

namespace server::sql {

// The SQLite statements that stand for one Oracle text: one statement, or the statements of
// an anonymous BEGIN ... END; block, to be run in order.
struct Translation
{
    QStringList statements;
    // For PostgreSQL, the parameter name of each position ($1, $2, ...) of each statement.
    QList<QStringList> parameters;
    // For SQLite, those of each statement (none for one that returns no rows).
    QList<RunningSums> runningSums;
};

// The server a translation is for: the embedded SQLite file, or a PostgreSQL server.
enum class Dialect { Sqlite, Postgres };

// Translates an Oracle SQL text for SQLite. The passes run in this order, each on the whole
// statement: names, hierarchical queries, outer joins, ROWNUM, ties of the sort order, sort
// order, select-list literals, expressions.
// Throws TranslationError for what it cannot carry over faithfully.
// For PostgreSQL, a last pass carries the SQLite-ready statement over (see applyPostgres).
Translation translate(const QString& oracleSql, const Catalog& catalog = Catalog::suite(),
                      Dialect dialect = Dialect::Sqlite);

// As translate(), remembering the result per text: each text is translated once.
Translation translateCached(const QString& oracleSql, Dialect dialect = Dialect::Sqlite);

} // namespace server::sql
