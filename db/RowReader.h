#pragma once

#include "db/RowSet.h"

#include <functional>
#include <vector>

struct sqlite3_stmt;

namespace db {

// Steps a bound statement and appends its rows to row sets: numbers as the decimals they stand
// for, dates recognised from their stored text. Every 20,000 rows it tells `fetched` how many it
// has read (the batch commands' progress line).
class RowReader
{
public:
    RowReader(sqlite3_stmt* stmt, std::function<void(int)> fetched);

    int columnCount() const { return int(m_names.size()); }
    const std::vector<QString>& names() const { return m_names; }
    int rowsRead() const { return m_read; }
    // From here on the count of rows read is not told.
    void stopReporting() { m_fetched = nullptr; }

    // Reads the next row into `rows`; false, with the statement reset, when there is none.
    // Throws Cancelled when the database's progress handler stopped it, DatabaseError on a failure.
    bool readRow(RowSet& rows);

private:
    sqlite3_stmt* m_stmt;
    std::function<void(int)> m_fetched;
    std::vector<QString> m_names;
    std::vector<bool> m_declaredDate, m_untyped;
    int m_read = 0;
};

} // namespace db
