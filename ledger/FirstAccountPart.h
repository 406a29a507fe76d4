#pragma once

#include "db/Query.h"
#include "ledger/LedgerChoices.h"

#include <vector>

namespace ledger {

// A ledger by account for a window that waits for its first page: its rows in two parts, the
// first account that moved in the period, then the rest of the range. The window's first pages
// then wait for one account's rows, not for the sort of the whole period. The parts' rows are
// the one statement's: the running balances run within an account, and the account breaks
// sort as the account numbers when those are whole numbers of at most nine digits (else, on
// a server, or with no account to part at, one part: nothing). `relatorio` is the ledger's
// data set with its parameters bound.
std::vector<db::Query::PartValues> firstAccountParts(db::Query& relatorio, Kind kind);

} // namespace ledger
