#pragma once

#include "db/Statement.h"

#include <functional>
#include <limits>
#include <vector>

struct sqlite3_stmt;

namespace db {

constexpr qint64 notADate = std::numeric_limits<qint64>::min();
// A stored date's text, "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD", as milliseconds since 1970, or
// notADate when the text is not one.
qint64 isoDateMsecs(const unsigned char* text, int size);

// Steps a bound statement and appends its rows to row sets: numbers as the decimals they stand
// for, dates recognised from their stored text. Every 20,000 rows it tells `fetched` how many it
// has read (the batch commands' progress line).
class RowReader : public RowSource
{
public:
    RowReader(sqlite3_stmt* stmt, std::function<void(int)> fetched);
    const std::vector<QString>& names() const override { return m_names; }
    int rowsRead() const { return m_read; }
    void stopReporting() override { m_fetched = nullptr; }
    // At the end the statement is reset.
    bool readRow(RowSet& rows) override;

private:
    sqlite3_stmt* m_stmt;
    std::function<void(int)> m_fetched;
    std::vector<QString> m_names;
    std::vector<bool> m_declaredDate, m_untyped;
    int m_read = 0;
};

} // namespace db
