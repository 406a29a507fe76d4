#pragma once

#include "db/Statement.h"
#include "server/sql/SqliteText.h"

#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A statement of the embedded database file, prepared once and kept for reuse.
class SqliteStatement : public Statement
{
public:
    // Prepares one statement already in SQLite's dialect; refuses a text of two. Its reader adds
    // up the running sums the text leaves to it.
    SqliteStatement(sqlite3* handle, const server::sql::SqliteText& sql);
    ~SqliteStatement() override;
    bool returnsRows() const override;
    std::unique_ptr<RowSource> read(const ParamLookup& params, std::function<void(int)> fetched,
                                    bool streamed) override;
    int execute(const ParamLookup& params) override;
    void reset() override;

private:
    void bindAll(const ParamLookup& params);
    sqlite3* m_handle;
    sqlite3_stmt* m_stmt = nullptr;
    server::sql::RunningSums m_sums;
};

} // namespace db
