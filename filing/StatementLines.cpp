/*
 * Loads a company's statement lines and finds the line an account adds to. Listed lines are used
 * when there are any; otherwise they are derived from the chart, whose natures must already be
 * resolved. Both routes fill the same map from classification prefix to line code, so the lookup
 * works alike for either.
 */
#include "filing/StatementLines.h"

#include "db/Query.h"
#include "filing/Chart.h"
#include "filing/FilingSql.h"

namespace filing {

namespace {

// Fills the lines and the prefix map in one walk over the chart. Only the nature of the account
// that becomes a line counts: a nature listed just for "1.1.01" leaves "1.1" without one, so
// neither gets a line.
void derive(const Chart& chart, std::vector<StatementLine>& lines, QHash<QString, QString>& codeByPrefix)
{
    const auto total = [&](const QString& which, const QString& code, const char* description, const QString& group) {
        lines.push_back({which, code, description, 1, {}, "T", group, int(lines.size()) + 1});
    };
    total(statement::balanceSheet, "A", "ATIVO", "A");
    total(statement::balanceSheet, "P", "PASSIVO E PATRIMONIO LIQUIDO", "P");
    // Income lines wait here so that they follow their total, after the whole balance sheet, even
    // where the chart mixes the natures.
    std::vector<StatementLine> income;
    for (const ChartAccount& a : chart.accounts()) {
        // Passes "1.1", and "3" when nothing lies below it; "1" with children and "1.1.01" are
        // skipped.
        if (a.level != 2 && !(a.level == 1 && !a.synthetic)) continue;
        if (a.nature == nature::assets || a.nature == nature::liabilities || a.nature == nature::equity) {
            const bool assets = a.nature == nature::assets;
            lines.push_back({statement::balanceSheet, a.classification, a.description, 2, assets ? "A" : "P", "D",
                             assets ? "A" : "P", 0});
        } else if (a.nature == nature::result) {
            income.push_back({statement::incomeStatement, a.classification, a.description, 2, "R", "D", {}, 0});
        } else {
            continue;
        }
        // The line's code is its own prefix, so "1.1.01" later climbs to "1.1" and finds that
        // line.
        codeByPrefix.insert(a.classification, a.classification);
    }
    total(statement::incomeStatement, "R", "RESULTADO DO EXERCICIO", {});
    lines.insert(lines.end(), income.begin(), income.end());
    // Numbers all lines from 1, replacing the zeros of the details and the provisional orders of
    // the totals.
    for (size_t i = 0; i < lines.size(); ++i) lines[i].order = int(i) + 1;
}

} // namespace

StatementLines StatementLines::load(db::Database& database, double company, const Chart& chart)
{
    StatementLines out;
    db::Query q(database);
    q.setSql(filingSql("linhas_demonstracao"));
    q.param("EMPRESA").value = company;
    q.open();
    for (q.first(); !q.eof(); q.next())
        out.m_lines.push_back({q.field("DEMONSTRACAO").asString(), q.field("CODIGO").asString(),
                               q.field("DESCRICAO").asString(), q.field("NIVEL").asInteger(),
                               q.field("CODIGO_SUPERIOR").asString(), q.field("TIPO").asString(),
                               q.field("GRUPO").asString(), q.field("ORDEM").asInteger()});
    if (out.m_lines.empty()) {
        out.m_derived = true;
        derive(chart, out.m_lines, out.m_codeByPrefix);
    } else {
        db::Query accounts(database);
        accounts.setSql(filingSql("linhas_demonstracao_contas"));
        accounts.param("EMPRESA").value = company;
        accounts.open();
        for (accounts.first(); !accounts.eof(); accounts.next())
            out.m_codeByPrefix.insert(accounts.field("PREFIXO_CLASSIFICACAO").asString().trimmed(),
                                      accounts.field("CODIGO_LINHA").asString().trimmed());
    }
    // Indexed by code alone, across both statements: a repeated code leads to the later line.
    for (size_t i = 0; i < out.m_lines.size(); ++i) out.m_byCode.insert(out.m_lines[i].code, i);
    return out;
}

const StatementLine* StatementLines::lineOf(const ChartAccount& account) const
{
    // Goes from classification to nearest mapped prefix, then to code, then to line; a mapped code
    // with no line also gives null.
    const QString prefix = nearestPrefix(m_codeByPrefix, account.classification);
    if (prefix.isEmpty()) return nullptr;
    const auto it = m_byCode.constFind(m_codeByPrefix.value(prefix));
    return it == m_byCode.cend() ? nullptr : &m_lines[*it];
}

} // namespace filing
