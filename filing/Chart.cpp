/*
 * Builds a company's chart in memory from two queries, one for the accounts and one for the listed
 * natures, and answers lookups on it. Loading takes two passes: the first stores and indexes the
 * accounts, the second links parents and resolves natures, which needs the whole chart present.
 * The indexes hold positions in the account vector, so the vector must keep its order once they
 * are filled.
 */
#include "filing/Chart.h"

#include "db/Query.h"
#include "filing/FilingSql.h"

namespace filing {

bool nature::known(const QString& code)
{
    return code == assets || code == liabilities || code == equity || code == result || code == memorandum
           || code == other;
}

bool covers(const QString& prefix, const QString& classification)
{
    // A classification that starts with the prefix but differs from it is longer, so the index is
    // in range. For prefix "1.1", position 3 holds '.' in "1.1.01" but '0' in "1.10".
    return classification == prefix || (classification.startsWith(prefix) && classification[prefix.size()] == '.');
}

Chart Chart::load(db::Database& database, double company)
{
    Chart chart;
    db::Query accounts(database);
    accounts.setSql(filingSql("plano_contas"));
    accounts.param("EMPRESA").value = company;
    accounts.open();
    for (accounts.first(); !accounts.eof(); accounts.next()) {
        ChartAccount a;
        a.key = accounts.field("CODIGO_CONTA_CONTABIL").asDouble();
        a.number = accounts.field("CONTA").asDouble();
        a.classification = accounts.field("CLASSIFICACAO").asString().trimmed();
        a.description = accounts.field("DESCRICAO").asString();
        // Two dots in "1.1.01" give level 3.
        a.level = int(a.classification.count('.')) + 1;
        chart.m_byKey.insert(a.key, chart.m_accounts.size());
        chart.m_byClassification.insert(a.classification, chart.m_accounts.size());
        chart.m_accounts.push_back(a);
    }

    struct Listed
    {
        QString nature;
        QDate included;
    };
    QHash<QString, Listed> listed;
    db::Query natures(database);
    natures.setSql(filingSql("naturezas"));
    natures.param("EMPRESA").value = company;
    natures.open();
    for (natures.first(); !natures.eof(); natures.next())
        listed.insert(
            natures.field("CLASSIFICACAO").asString().trimmed(),
            {natures.field("NATUREZA").asString().trimmed(),
             natures.field("DATA_INCLUSAO").isNull() ? QDate() : natures.field("DATA_INCLUSAO").asDateTime().date()});
    // True for any listed row, even one whose classification covers no account.
    chart.m_hasNatures = !listed.isEmpty();

    for (ChartAccount& a : chart.m_accounts) {
        // the parent is the longest proper prefix that is an account; the child marks it synthetic
        for (QString c = a.classification; c.contains('.');) {
            // Drops one segment at a time, so a missing level is skipped: "1.1.01" without an
            // account "1.1" gets "1" as its parent.
            c = c.left(c.lastIndexOf('.'));
            if (const auto it = chart.m_byClassification.constFind(c); it != chart.m_byClassification.cend()) {
                a.parent = c;
                chart.m_accounts[*it].synthetic = true;
                break;
            }
        }
        // Nature and date come from the same row; with no covering row both keep their defaults.
        const QString prefix = nearestPrefix(listed, a.classification);
        if (!prefix.isEmpty()) a.nature = listed[prefix].nature, a.included = listed[prefix].included;
    }
    return chart;
}

const ChartAccount* Chart::byKey(double key) const
{
    // The key must match exactly, and the pointer is valid only while this chart lives.
    const auto it = m_byKey.constFind(key);
    return it == m_byKey.cend() ? nullptr : &m_accounts[*it];
}

const ChartAccount* Chart::byNumber(double number) const
{
    // Numbers have no index, so this scans the accounts and the first match wins.
    for (const ChartAccount& a : m_accounts)
        if (a.number == number) return &a;
    return nullptr;
}

const ChartAccount* Chart::byClassification(const QString& classification) const
{
    const auto it = m_byClassification.constFind(classification);
    return it == m_byClassification.cend() ? nullptr : &m_accounts[*it];
}

} // namespace filing
