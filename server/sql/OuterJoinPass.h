#pragma once

#include "server/sql/Node.h"

namespace server::sql {

// Comma joins whose WHERE marks outer-joined columns with (+) become ANSI LEFT JOINs, block
// by block. Every marked condition names one outer table only; the other tables it names
// (and the rows a correlated table function reads) must stand before that table joins.
// A marked table that an unmarked condition compares directly can never be null-extended,
// so it joins as an inner table, as Oracle's own optimizer does.
void applyOuterJoins(Seq& seq);

} // namespace server::sql
