#pragma once

#include "filing/ecd/EcdBalances.h"

#include <QSet>
#include <functional>
#include <map>

namespace filing {
class Chart;
}

namespace filing::ecd {

class EcdLines;

// The debits and credits the items of each month put on each account and cost centre.
using MonthSums = std::map<std::pair<int, BalanceKey>, MonthBalance>; // (month from the period's first, key)

struct EntriesWritten
{
    long long entries = 0, items = 0;
    MonthSums sums;
};

// Writes each entry of the period (I200) with its items (I250), read in the journal's order as
// they come, and checks each one: debits equal credits, amounts in cents, analytical accounts of
// the chart, a history, the day of an extemporaneous entry and its accounts (none of result), a
// closing entry on the fiscal year's last day (`closingDay`, invalid when it lies outside the
// period). `histories` the standard histories the file lists (I075); `itemDone` is told every
// item written.
EntriesWritten writeEntries(db::Database& database, double company, const QDate& from, const QDate& to,
                            const QDate& closingDay, const Chart& chart, const QSet<QString>& histories,
                            EcdLines& lines, const std::function<void(long long items)>& itemDone,
                            std::vector<Violation>& violations);

} // namespace filing::ecd
