#pragma once

#include "db/RowSet.h"
#include "db/Value.h"

#include <functional>
#include <memory>
#include <vector>

namespace db {

// The rows of a running statement, read one at a time.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual const std::vector<QString>& names() const = 0;
    int columnCount() const { return int(names().size()); }
    // Reads the next row into `rows`; false when there is none. Throws Cancelled when the
    // connection's progress stopped it, DatabaseError on a failure.
    virtual bool readRow(RowSet& rows) = 0;
    // From here on the count of rows read is not told.
    virtual void stopReporting() = 0;
    // Called from another thread when the rows are no longer wanted: a read waiting for the
    // connection gives up (with Cancelled) instead of waiting on.
    virtual void abandon() {}
};

// A parameter's value by name (upper case, without the colon); nullptr binds NULL.
using ParamLookup = std::function<const Value*(const QString& name)>;

// One prepared statement of a connection, in its server's dialect. A statement reads or runs
// once at a time; reset() ends a read before its source has read the last row.
class Statement
{
public:
    virtual ~Statement() = default;
    virtual bool returnsRows() const = 0;
    // Starts the statement with the parameters' values. Every 20,000 rows the source tells
    // `fetched` how many it has read. `streamed`: the rows are read a block at a time, on
    // another thread, while the caller runs other statements on the connection.
    virtual std::unique_ptr<RowSource> read(const ParamLookup& params, std::function<void(int)> fetched,
                                            bool streamed) = 0;
    // Runs a statement that returns no rows to its end; the number of rows it changed.
    virtual int execute(const ParamLookup& params) = 0;
    virtual void reset() = 0;
};

} // namespace db
