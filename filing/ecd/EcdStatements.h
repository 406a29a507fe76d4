#pragma once

#include "filing/ecd/EcdBalances.h"

#include <map>
#include <vector>

namespace filing {
class Chart;
class StatementLines;
struct StatementLine;
struct ChartAccount;
} // namespace filing

namespace filing::ecd {

struct StatementValue
{
    const StatementLine* line = nullptr;
    long long start = 0, end = 0; // signed cents, debit positive
};

// The balance sheet and the income statement of the fiscal year's end, line by line: the detail
// lines add up their accounts (the balance sheet at the year's start and at its end after the
// closing, the income statement before the closing), each total the lines below it. What keeps
// them from adding up is listed as violations: an account of the statements without a detail
// line, a line tree the file's rules refuse, assets that differ from liabilities and equity.
struct EcdStatements
{
    std::vector<StatementValue> balanceSheet, income; // in the lines' order

    static EcdStatements compute(const Chart& chart, const StatementLines& lines,
                                 const std::map<BalanceKey, long long>& yearOpening,
                                 const std::map<BalanceKey, long long>& beforeClosing,
                                 const std::map<BalanceKey, long long>& closingMovement,
                                 std::vector<Violation>& violations);
};

// The detail line an analytical account adds to (its I052), or null when it belongs to no
// statement (memorandum and other accounts) or to a line that is not a detail.
const StatementLine* detailLineOf(const StatementLines& lines, const ChartAccount& account);

} // namespace filing::ecd
