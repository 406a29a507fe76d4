#pragma once

#include "server/sql/Node.h"

namespace server::sql {

// Reads an Oracle SQL or PL/SQL text into a tree of tokens grouped by parentheses.
// Throws TranslationError on an unterminated string, comment or parenthesis.
Seq tokenize(const QString& sql);

} // namespace server::sql
