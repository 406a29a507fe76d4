#pragma once

#include <QStringList>
#include <vector>

namespace server::sql {

// Running sums of a query that its reader adds up as the rows come, in the order they come: a
// window SUM over rows from the partition's start, ordered as the query's own ORDER BY and
// partitioned by its leading columns, gives the same values without SQLite buffering every
// partition's rows. The statement delivers the amounts and the partition's columns among the
// caller's columns, and NULL in place of each sum.
struct RunningSum
{
    QString name;
    int fromEnd = 0; // its place: the caller's columns after it
    QString amount;  // the column it adds up
    int keys = 0;    // its partition: the first `keys` of the partition's columns
};

struct RunningSums
{
    std::vector<RunningSum> columns;
    QStringList partition; // columns of the result, by name
};

} // namespace server::sql
