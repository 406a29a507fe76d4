#pragma once

#include "filing/ecd/EcdBalances.h"

#include <QDate>
#include <vector>

namespace filing {
class Chart;
struct ChartAccount;
} // namespace filing

namespace filing::ecd {

// The accounts the file lists: those with a balance or a movement, and every one above them; an
// account outside the chart, or a synthetic one with a balance, is a violation.
std::vector<const ChartAccount*> listedAccounts(const Chart& chart, const EcdBalances& balances,
                                                std::vector<Violation>& violations);

// The listed accounts' natures, levels and parents.
void checkChart(const Chart& chart, const std::vector<const ChartAccount*>& accounts,
                std::vector<Violation>& violations);

// Each month's trial balance: the openings and the closings add up to zero, debits equal credits.
void checkMonths(const EcdBalances& balances, std::vector<Violation>& violations);

// The fiscal year's end `day` inside the period: its result closed by an entry marked E, the
// result accounts at zero after it.
void checkClosing(const Chart& chart, const EcdBalances& balances, const EcdRequest& request, const QDate& day,
                  std::vector<Violation>& violations);

// The violations with the causes first: what is wrong in the registry, the chart or an entry,
// then what it breaks further on (the month's sums, the balances, the statements).
std::vector<Violation> causesFirst(std::vector<Violation> violations);

} // namespace filing::ecd
