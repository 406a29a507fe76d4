#pragma once

#include "server/Catalog.h"

#include <QStringList>

namespace server::sql {

// The SQLite statements that stand for one Oracle text: one statement, or the statements of
// an anonymous BEGIN ... END; block, to be run in order.
struct Translation
{
    QStringList statements;
};

// Translates an Oracle SQL text for SQLite. The passes run in this order, each on the whole
// statement: names, hierarchical queries, outer joins, ROWNUM, sort order, select-list
// literals, expressions.
// Throws TranslationError for what it cannot carry over faithfully.
Translation translate(const QString& oracleSql, const Catalog& catalog = Catalog::suite());

// As translate(), remembering the result per text: each text is translated once.
Translation translateCached(const QString& oracleSql);

} // namespace server::sql
