#pragma once

#include <QString>
#include <cstdint>
#include <functional>

struct sqlite3;

namespace server::demo {

// The companies the demo keeps books for (the others are branches or have no entries).
inline constexpr int companiesWithBooks[] = {1, 2, 6};

struct DemoOptions
{
    long long items = 60000; // posting items to write (entries of 2 to 6 items until reached)
    std::uint64_t seed = 2025;
    int year = 0;                         // only this year's working days (0: from 2 January 2025 to 15 December 2026)
    QString rolePassword;                 // password of the suite's role VORTA_USER (empty: none)
    bool onlineAccountingFailure = false; // company 1's online accounting failed, inconsistencies pending
    // Called on the new database once its data is committed, before it takes the target's place:
    // what the layers above write from the data (the year-end closings).
    std::function<void(sqlite3* db)> finishing;
    // Called now and then with the items written so far.
    std::function<void(long long written, long long total)> progress;
};

struct DemoSummary
{
    long long entries = 0;
    long long items = 0;
};

// Writes a new demo suite database at `path` (replacing a file that is there): companies with
// branches, an affiliate and a branch company, a five-level chart of accounts, a cost-object
// tree with attributes, banks, customers and suppliers, standard histories, two fiscal years
// (2025 and 2026) of balanced entries with book counters, opening balances, released closings
// and integration history. The same options always write the same data. A PostgreSQL
// connection URI as `path` writes the same data onto that server, replacing the suite's schemas.
DemoSummary writeDemoDatabase(const QString& path, const DemoOptions& options);

} // namespace server::demo
