#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace db {
class Database;
}

namespace filing {

class Chart;
struct ChartAccount;

// The two statements a company files, as the statement lines name them.
namespace statement {
inline const QString balanceSheet = "BP";
inline const QString incomeStatement = "DRE";
} // namespace statement

struct StatementLine
{
    QString statement; // statement::...
    QString code, description;
    int level = 1;
    QString parent; // the code of the total line above it; empty at level 1
    QString type;   // T a total of the lines below it, D a detail that adds up accounts
    // A assets or P liabilities and equity (balance sheet); D reducing or R increasing the result
    // (income statement). Empty on a derived income line: its closing value decides (a credit R).
    QString group;
    int order = 0;
};

// A company's statement lines and the detail line of each account: the lines listed for the
// company, or, where none is listed, lines derived from the chart's top levels:
// - balance sheet: totals "A" (ATIVO) and "P" (PASSIVO E PATRIMONIO LIQUIDO) at level 1, and a
//   detail line for each second-level account of nature 01 (under A) or 02 and 03 (under P),
//   coded by its classification;
// - income statement: a total "R" (RESULTADO DO EXERCICIO) at level 1 and a detail line for
//   each second-level account of nature 04;
// and each analytical account goes to the line of its second-level ancestor. Memorandum and
// other accounts (05, 09) belong to no statement.
class StatementLines
{
public:
    static StatementLines load(db::Database& database, double company, const Chart& chart);

    const std::vector<StatementLine>& lines() const { return m_lines; }
    bool derived() const { return m_derived; }
    // The detail line an account adds to; null when it belongs to none.
    const StatementLine* lineOf(const ChartAccount& account) const;

private:
    std::vector<StatementLine> m_lines; // by statement and order
    QHash<QString, size_t> m_byCode;
    QHash<QString, QString> m_codeByPrefix;
    bool m_derived = false;
};

} // namespace filing
