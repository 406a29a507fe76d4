#pragma once

#include "server/sql/Node.h"

namespace server::sql {

// DECODE's comparison, which matches NULL with NULL: a word of the shared tree that each target
// spells its own way (SQLite "IS", PostgreSQL "IS NOT DISTINCT FROM"); left as it is, it fails.
inline constexpr const char* nullMatchingEquals = "IS_NOT_DISTINCT_FROM";

// Expression-level rewrites, innermost first:
//  - DECODE(x, s1, r1, ..., d) becomes CASE WHEN x <nullMatchingEquals> s1 ..., so NULL
//    matches NULL and only the chosen branch is evaluated;
//  - a bind parameter compared with a number literal is read as a number (Oracle converts
//    the text, and fails on text that is not a number);
//  - "||" becomes ORA_CONCAT (NULL as empty text, numbers written as Oracle writes them) and
//    "/" becomes ORA_DIV (no integer division), with Oracle's precedence: * and / bind
//    tighter than +, - and ||, which bind left to right.
void applyExpressions(Seq& seq);

// For SQLite, whose "+" and "-" are binary: every sum and difference becomes ORA_ADD and
// ORA_SUB, which add decimally as Oracle does (and add days to dates). It runs after
// applyExpressions, which leaves "+" and "-" only between whole terms (see SqliteTarget).
void applyExactSums(Seq& seq);

} // namespace server::sql
