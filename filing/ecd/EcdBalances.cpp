/*
 * Builds the month-by-month balances of a period, in whole cents, from the stored opening balances
 * and the daily movement, and compares them with the balances the database keeps. load carries
 * each month's closing into the next month's opening and, when there is a closing day, also
 * separates the balances before the closing entry from that entry's own movement. checkStored then
 * sets the computed closings against the stored ones. Problems in the data do not stop the work:
 * they are added to the caller's list of violations.
 */
#include "filing/ecd/EcdBalances.h"

#include "db/Query.h"
#include "filing/Chart.h"
#include "filing/FilingSql.h"
#include "filing/ecd/EcdText.h"

#include <set>

namespace filing::ecd {

namespace {

// A missing cost object becomes -1, so that the key can be ordered in a map; keyName leaves
// negative values out of the text.
BalanceKey keyOf(db::Query& q)
{
    return {q.field("CODIGO_CONTA_CONTABIL").asDouble(),
            q.field("CODIGO_OBJETO_CUSTO").isNull() ? -1 : q.field("CODIGO_OBJETO_CUSTO").asDouble()};
}

} // namespace

QString keyName(const Chart& chart, const BalanceKey& key)
{
    const ChartAccount* a = chart.byKey(key.account);
    // An account that is not in the chart is named by its code, so a violation can still be
    // reported for it.
    QString name = a ? a->classification : QString::fromUtf8("conta de código %1").arg(qlonglong(key.account));
    if (key.costCentre >= 0) name += QString::fromUtf8(", centro de custo %1").arg(qlonglong(key.costCentre));
    return name;
}

// Reads the stored balances as they stood before the day, which is itself excluded. Zero balances
// are left out, so a key that is absent means zero. A value that is not whole cents is reported
// and also left out.
std::map<BalanceKey, long long> balancesBefore(db::Database& database, double company, const Chart& chart,
                                               const QDate& day, std::vector<Violation>& violations)
{
    std::map<BalanceKey, long long> out;
    db::Query q(database);
    q.setSql(filingSql("ecd_saldos_anteriores"));
    q.param("EMPRESA").value = company;
    q.param("DATA").value = day;
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const BalanceKey key = keyOf(q);
        const auto cents = centsOf(q.field("SALDO").asDouble());
        if (!cents)
            violations.push_back({QString::fromUtf8("Valores em centavos"), "I155", keyName(chart, key),
                                  QString::fromUtf8("o saldo gravado antes de %1 tem mais de duas casas decimais")
                                      .arg(day.toString("dd/MM/yyyy"))});
        else if (*cents != 0) out[key] = *cents;
    }
    return out;
}

EcdBalances EcdBalances::load(db::Database& database, double company, const Chart& chart, const QDate& from,
                              const QDate& to, const QDate& yearStart, const QDate& closingDay,
                              std::vector<Violation>& violations)
{
    EcdBalances out;
    // One month is added per step, so the period must begin on the first day of a month.
    for (QDate first = from; first <= to; first = first.addMonths(1))
        out.m_months.push_back({first, QDate(first.year(), first.month(), first.daysInMonth()), {}});
    const std::map<BalanceKey, long long> opening = balancesBefore(database, company, chart, from, violations);
    // When the period starts with the year, or no year start is given, the opening already read
    // serves and no second query is made.
    out.m_yearOpening = yearStart.isValid() && yearStart < from
                            ? balancesBefore(database, company, chart, yearStart, violations)
                            : opening;

    db::Query q(database);
    setCompanyPeriod(q, "ecd_movimento_diario", company, from, to);
    q.open();
    // Starts from the opening and gathers signed movement up to the closing day, debit positive.
    std::map<BalanceKey, long long> throughClosing = opening;
    for (q.first(); !q.eof(); q.next()) {
        const QDate day = q.field("DATA").asDateTime().date();
        const BalanceKey key = keyOf(q);
        const auto cents = centsOf(q.field("VALOR").asDouble());
        if (!cents) {
            violations.push_back(
                {QString::fromUtf8("Valores em centavos"), "I250", keyName(chart, key),
                 QString::fromUtf8("itens de %1 com mais de duas casas decimais").arg(day.toString("dd/MM/yyyy"))});
            continue;
        }
        const bool debit = q.field("TIPO").asString() == "D";
        // A row can stand for several items, so their number is added and not the row.
        out.m_items += q.field("ITENS").asInteger();
        // The index is the distance in months from the start: with a period from March, a day in
        // May gives 2. The query must return only days within the period, or the index would fall
        // outside the list.
        Month& month = out.m_months[size_t((day.year() - from.year()) * 12 + day.month() - from.month())];
        MonthBalance& b = month.balances[key];
        (debit ? b.debits : b.credits) += *cents;
        // Later movement still counts in its month, but not in the balances before closing.
        if (!closingDay.isValid() || day > closingDay) continue;
        const long long signedCents = debit ? *cents : -*cents;
        // Only the closing entry of the closing day is set apart; other movement of that same day
        // belongs to the balances before it. With an opening of 1000, a debit of 500 and a closing
        // credit of 1500, the balance before closing is 1500 and the closing movement -1500.
        if (day == closingDay && q.field("ENCERRAMENTO").asInteger() == 1) out.m_closingMovement[key] += signedCents;
        else throughClosing[key] += signedCents;
    }
    if (closingDay.isValid()) out.m_beforeClosing = std::move(throughClosing);

    // each month opens with the one before's closing
    std::map<BalanceKey, long long> running = opening;
    for (Month& month : out.m_months) {
        // Openings are set for keys without movement too, so a balance passes through quiet
        // months.
        for (const auto& [key, cents] : running) month.balances[key].opening = cents;
        for (auto it = month.balances.begin(); it != month.balances.end();) {
            // Must come before the erase: a key whose closing is zero has to pass that zero on, or
            // the next month would open with an older balance.
            running[it->first] = it->second.closing();
            // Drops keys with nothing to show in the month; erase returns the next iterator, which
            // keeps the loop valid.
            it = it->second.empty() && it->second.closing() == 0 ? month.balances.erase(it) : std::next(it);
        }
    }
    return out;
}

void EcdBalances::checkStored(db::Database& database, double company, const Chart& chart,
                              std::vector<Violation>& violations) const
{
    for (const Month& month : m_months) {
        // The balance before the day after the month's end is the balance at its end: for January,
        // the one before 1 February.
        const std::map<BalanceKey, long long> stored =
            balancesBefore(database, company, chart, month.last.addDays(1), violations);
        // Joins the keys of both sides, so that a balance present on only one of them is compared
        // with zero and not missed.
        std::set<BalanceKey> keys;
        for (const auto& [key, balance] : month.balances) keys.insert(key);
        for (const auto& [key, cents] : stored) keys.insert(key);
        for (const BalanceKey& key : keys) {
            const auto b = month.balances.find(key);
            const long long computed = b == month.balances.end() ? 0 : b->second.closing();
            const auto s = stored.find(key);
            const long long kept = s == stored.end() ? 0 : s->second;
            if (computed == kept) continue;
            violations.push_back(
                {QString::fromUtf8("Continuidade dos saldos"), "I155",
                 keyName(chart, key) + ", " + month.first.toString("MM/yyyy"),
                 QString::fromUtf8("o saldo final pelos lançamentos (%1) difere do saldo gravado em "
                                   "%2 (%3): reprocesse os saldos do período")
                     .arg(balanceForUser(computed), month.last.toString("dd/MM/yyyy"), balanceForUser(kept))});
        }
    }
}

} // namespace filing::ecd
