#pragma once

#include "base/DecimalSum.h"
#include "db/Statement.h"
#include "server/sql/RunningSums.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;

namespace db {

constexpr qint64 notADate = std::numeric_limits<qint64>::min();
// A stored date's text, "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD", as milliseconds since 1970, or
// notADate when the text is not one.
qint64 isoDateMsecs(const unsigned char* text, int size);

// Steps a bound statement and appends its rows to row sets: numbers as the decimals they stand
// for, dates recognised from their stored text, the statement's running sums added up as the
// rows come (see RunningSums). Every 20,000 rows it tells `fetched` how many it has read (the
// batch commands' progress line).
class RowReader : public RowSource
{
public:
    RowReader(sqlite3_stmt* stmt, std::function<void(int)> fetched, const server::sql::RunningSums& sums = {});
    const std::vector<QString>& names() const override { return m_names; }
    int rowsRead() const { return m_read; }
    void stopReporting() override { m_fetched = nullptr; }
    // At the end the statement is reset.
    bool readRow(RowSet& rows) override;

private:
    // A partition's column as last read: its type and value (SQLite's comparison: numbers by
    // value, whatever their storage; texts and blobs byte for byte).
    struct Key
    {
        int type = 0; // no value yet: the first row compares unequal
        long long integer = 0;
        double number = 0;
        std::string bytes;
        // Takes the row's value of a key column; whether it differs from the one before.
        bool update(sqlite3_value* v);
    };
    struct Sum
    {
        int column;
        int amount;
        int keys;
        base::DecimalSum total;
    };
    // Index of the first key that changed from the row before (all of them on the first row).
    int firstChangedKey();
    void appendSum(RowSet& rows, Sum& sum);

    sqlite3_stmt* m_stmt;
    std::function<void(int)> m_fetched;
    std::vector<QString> m_names;
    std::vector<bool> m_declaredDate, m_untyped;
    int m_read = 0;
    std::vector<Sum> m_sums;
    std::vector<int> m_sumAt; // by column: index into m_sums, or -1
    std::vector<int> m_keyColumns;
    std::vector<Key> m_keys;
    QChar m_decimal = '.'; // the session's, for amounts that come as text
};

} // namespace db
