/*
 * Builds the balance sheet and the income statement from account balances in signed cents, debit
 * positive. EcdStatements::compute lays out the lines of both statements through Builder, adds
 * account balances to the detail lines, then rolls the sums up into the totals. That order
 * matters: statement() fills the line index that add() and total() look up, and total() must run
 * once, after the last add(). Problems do not stop the work: they go to the caller's violations
 * list and the values are returned regardless.
 */
#include "filing/ecd/EcdStatements.h"

#include "filing/Chart.h"
#include "filing/StatementLines.h"
#include "filing/ecd/EcdText.h"

#include <QHash>
#include <algorithm>

namespace filing::ecd {

namespace {

bool inBalanceSheet(const QString& n)
{
    return n == nature::assets || n == nature::liabilities || n == nature::equity;
}

class Builder
{
public:
    Builder(const Chart& chart, const StatementLines& lines, std::vector<Violation>& violations)
        : m_chart(chart), m_lines(lines), m_violations(violations)
    {}

    void statement(const QString& which, std::vector<StatementValue>& out, const char* record)
    {
        QHash<QString, size_t> at;
        for (const StatementLine& l : m_lines.lines())
            if (l.statement == which) {
                // Taken before push_back, so it is the position the new line is about to get.
                // Positions are kept rather than pointers because the vector still grows.
                at.insert(l.code, out.size());
                out.push_back({&l, 0, 0});
            }
        int top = 0;
        for (const StatementValue& v : out) {
            const StatementLine& l = *v.line;
            if (l.level == 1) {
                ++top;
                if (l.type != "T") wrong(record, l.code, QString::fromUtf8("a linha de nível 1 deve ser um total (T)"));
                continue;
            }
            const auto parent = at.constFind(l.parent);
            // A parent must be in the same statement, be a total and sit at a smaller level;
            // total() relies on this to finish the children before their parent.
            if (parent == at.cend() || out[*parent].line->type != "T" || out[*parent].line->level >= l.level)
                wrong(record, l.code,
                      QString::fromUtf8("a linha superior \"%1\" não é um total (T) de nível menor").arg(l.parent));
        }
        // Assets on one side and liabilities with equity on the other make two trees in a balance
        // sheet; an income statement comes down to one result.
        const int wantedTop = which == statement::balanceSheet ? 2 : 1;
        if (top != wantedTop)
            wrong(record, which,
                  QString::fromUtf8("a demonstração deve ter %1 linha(s) de nível 1; tem %2").arg(wantedTop).arg(top));
        m_at[which] = at;
    }

    // Adds an account's balance to its detail line; false when it has none.
    void add(std::vector<StatementValue>& out, const QString& which, const BalanceKey& key, long long cents,
             bool atStart)
    {
        const ChartAccount* a = m_chart.byKey(key.account);
        // A zero balance changes no sum, so an account without a line is reported only when it has
        // a balance to place.
        if (!a || cents == 0) return;
        const StatementLine* l = detailLineOf(m_lines, *a);
        const auto it = l ? m_at[which].constFind(l->code) : m_at[which].cend();
        if (it == m_at[which].cend()) {
            // The same account can come back for the year's start, for its end and under another
            // key; its classification is listed once.
            if (m_unplaced.contains(a->classification)) return;
            m_unplaced << a->classification;
            wrong("I052", a->classification,
                  QString::fromUtf8("a conta não pertence a uma linha de detalhe (D) da demonstração: inclua o seu "
                                    "prefixo em LIVROS.LINHA_DEMONSTRACAO_CONTA"));
            return;
        }
        (atStart ? out[*it].start : out[*it].end) += cents;
    }

    // Each total the sum of the lines right below it, deepest first.
    void total(std::vector<StatementValue>& out, const QString& which)
    {
        std::vector<size_t> order(out.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return out[a].line->level > out[b].line->level; });
        // Deepest first: a level 3 sum reaches its level 2 total before that total is added to
        // level 1.
        for (size_t i : order) {
            const auto parent = m_at[which].constFind(out[i].line->parent);
            if (out[i].line->level == 1 || parent == m_at[which].cend()) continue;
            out[*parent].start += out[i].start;
            out[*parent].end += out[i].end;
        }
    }

    void wrong(const char* record, const QString& subject, const QString& text)
    {
        m_violations.push_back({QString::fromUtf8("Demonstrações"), record, subject, text});
    }

private:
    const Chart& m_chart;
    const StatementLines& m_lines;
    std::vector<Violation>& m_violations;
    QHash<QString, QHash<QString, size_t>> m_at;
    QStringList m_unplaced;
};

} // namespace

const StatementLine* detailLineOf(const StatementLines& lines, const ChartAccount& account)
{
    const StatementLine* l = lines.lineOf(account);
    return l && l->type == "D" ? l : nullptr;
}

EcdStatements EcdStatements::compute(const Chart& chart, const StatementLines& lines,
                                     const std::map<BalanceKey, long long>& yearOpening,
                                     const std::map<BalanceKey, long long>& beforeClosing,
                                     const std::map<BalanceKey, long long>& closingMovement,
                                     std::vector<Violation>& violations)
{
    EcdStatements out;
    Builder b(chart, lines, violations);
    b.statement(statement::balanceSheet, out.balanceSheet, "J100");
    b.statement(statement::incomeStatement, out.income, "J150");
    const auto natureOf = [&](const BalanceKey& key) {
        // An account missing from the chart gets an empty nature and so enters neither statement.
        const ChartAccount* a = chart.byKey(key.account);
        return a ? a->nature : QString();
    };
    for (const auto& [key, cents] : yearOpening)
        if (inBalanceSheet(natureOf(key))) b.add(out.balanceSheet, statement::balanceSheet, key, cents, true);
    // The year's end is the balance before the closing plus the closing movement, which empties
    // the result accounts into equity. It is built in a copy because the income statement below
    // still needs the balances before the closing.
    std::map<BalanceKey, long long> atEnd = beforeClosing;
    for (const auto& [key, cents] : closingMovement) atEnd[key] += cents;
    for (const auto& [key, cents] : atEnd)
        if (inBalanceSheet(natureOf(key))) b.add(out.balanceSheet, statement::balanceSheet, key, cents, false);
    for (const auto& [key, cents] : beforeClosing)
        if (natureOf(key) == nature::result) b.add(out.income, statement::incomeStatement, key, cents, false);
    b.total(out.balanceSheet, statement::balanceSheet);
    b.total(out.income, statement::incomeStatement);

    long long start = 0, end = 0;
    // Level 1 already holds the lines below it, so adding deeper lines would count them twice.
    // With debits positive the two sides cancel: assets of 100000 cents against equity of -100000
    // give 0.
    for (const StatementValue& v : out.balanceSheet)
        if (v.line->level == 1) {
            start += v.start;
            end += v.end;
        }
    if (start != 0 || end != 0)
        b.wrong("J100", QString::fromUtf8("balanço"),
                QString::fromUtf8("o ativo difere do passivo mais o patrimônio líquido em %1 no início do exercício e "
                                  "em %2 no fim (um saldo de abertura sem contrapartida, um lançamento desbalanceado, "
                                  "um resultado não encerrado ou uma conta de balanço sem natureza)")
                    .arg(balanceForUser(start), balanceForUser(end)));
    return out;
}

} // namespace filing::ecd
