#pragma once

#include "server/sql/Node.h"

namespace server::sql {

// For PostgreSQL: the counterpart routines called on the items of a query's own FROM
// (CONTRA_PARTIDA(I.ID_LANCAMENTO_CONTABIL, I.ID_ITEM_LANCAMENTO)) are computed for all the
// items at once, by windows over each entry's items, instead of a call per item: a call runs
// a statement of its own on the server, about 20 us, which over a year's million items was
// most of a ledger's time there. Same answer as the routine: the items of the other side of
// the entry whose accounts scratch list 99 does not leave out; one gives its account (or cost
// object), several "DIVERSOS", none NULL. Runs after the shared passes, on one-word names.
void applyCounterpartsSetWise(Seq& seq);

} // namespace server::sql
