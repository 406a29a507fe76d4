#pragma once

#include <QString>

namespace ledger {

// The statements the ledger window's searches hand to the search dialog, with the column
// they return and the column the word search offers first (both 1-based).
struct Search
{
    QString sql;
    int resultField;
    int firstSearchField;
};

namespace searches {

// The company is a code from the company list, written into the statement as a number.
Search leafAccounts(double company);
Search leafAccountsByClassification(double company);
Search activeCostObjects();
Search allCostObjects();
Search analyticCodes(int originIndex); // by the origin's item: 0 bank, 1 and 3 customers, 2 and 4 suppliers
Search branches(double company);       // company 0: the branches of every company
Search attributes(int level);          // level 0, 1, 2

} // namespace searches

} // namespace ledger
