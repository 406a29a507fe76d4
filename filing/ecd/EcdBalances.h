#pragma once

#include "filing/ecd/EcdBook.h"

#include <QDate>
#include <map>
#include <vector>

namespace db {
class Database;
}

namespace filing {
class Chart;
}

namespace filing::ecd {

// What the file's balances are kept by: an account (CODIGO_CONTA_CONTABIL) and a cost centre
// (CODIGO_OBJETO_CUSTO; -1 for none).
struct BalanceKey
{
    double account = 0;
    double costCentre = -1;
    auto operator<=>(const BalanceKey&) const = default;
};

struct MonthBalance
{
    long long opening = 0, debits = 0, credits = 0; // cents; balances debit positive
    long long closing() const { return opening + debits - credits; }
    bool empty() const { return opening == 0 && debits == 0 && credits == 0; }
};

// The balances of every account and cost centre month by month over the period, from the
// balances before it and the items of its entries, in cents; and, when the fiscal year ends
// inside the period, the result of each before the closing entries of that day.
class EcdBalances
{
public:
    // `yearStart`/`closingDay` as the fiscal year gives them (closingDay invalid when it lies
    // outside the period). The items' sums with more than two decimals are violations.
    static EcdBalances load(db::Database& database, double company, const Chart& chart, const QDate& from,
                            const QDate& to, const QDate& yearStart, const QDate& closingDay,
                            std::vector<Violation>& violations);

    struct Month
    {
        QDate first, last;
        std::map<BalanceKey, MonthBalance> balances; // those with a balance or a movement
    };
    const std::vector<Month>& months() const { return m_months; }
    // Balances at the fiscal year's start (before its first day).
    const std::map<BalanceKey, long long>& yearOpening() const { return m_yearOpening; }
    // On the closing day: balances before its closing entries (kind E), and those entries' movement.
    const std::map<BalanceKey, long long>& beforeClosing() const { return m_beforeClosing; }
    const std::map<BalanceKey, long long>& closingMovement() const { return m_closingMovement; }
    long long items() const { return m_items; }

    // Checks each month's closing balances against the balances the database keeps.
    void checkStored(db::Database& database, double company, const Chart& chart,
                     std::vector<Violation>& violations) const;

private:
    std::vector<Month> m_months;
    std::map<BalanceKey, long long> m_yearOpening, m_beforeClosing, m_closingMovement;
    long long m_items = 0;
};

// Balances before a day by account and cost centre, in cents (the amounts that do not hold in
// cents listed as violations).
std::map<BalanceKey, long long> balancesBefore(db::Database& database, double company, const Chart& chart,
                                               const QDate& day, std::vector<Violation>& violations);

// "1.1.01.001, centro 11": an account and cost centre as the violations name them.
QString keyName(const Chart& chart, const BalanceKey& key);

} // namespace filing::ecd
