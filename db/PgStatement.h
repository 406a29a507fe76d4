#pragma once

#include "db/Statement.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

using Oid = unsigned int;

namespace server::pg {
struct ServerSession;
}

namespace db {

class StreamedRead;

// A statement on the suite's PostgreSQL server. It is prepared on the server once for each
// combination of parameter types it is run with: numbers go as numeric and dates as timestamp,
// both written exactly, texts and NULLs as values whose type the server takes from where they
// stand. Rows read in one go arrive whole; rows streamed come through a cursor, a block at a
// time, on the session's second connection while it is free (the server then works on the next
// block while the caller reads one), else on its own connection between other statements.
class PgStatement : public Statement
{
public:
    // `sql` is in PostgreSQL's dialect with positional parameters named by `parameters`.
    // `cancelRequested` is asked now and then while the server works; true cancels it.
    PgStatement(server::pg::ServerSession* session, const QString& sql, const QStringList& parameters,
                std::function<bool()> cancelRequested);
    ~PgStatement() override;
    bool returnsRows() const override { return m_returnsRows; }
    std::unique_ptr<RowSource> read(const ParamLookup& params, std::function<void(int)> fetched,
                                    bool streamed) override;
    int execute(const ParamLookup& params) override;
    void reset() override;

private:
    struct Bound;
    Bound bind(const ParamLookup& params) const;
    QByteArray preparedName(const Bound& bound);
    void closeCursor();

    server::pg::ServerSession* m_session;
    QByteArray m_sql;
    QStringList m_parameters;
    std::function<bool()> m_cancelRequested;
    bool m_returnsRows;
    int m_id;
    QHash<QByteArray, QByteArray> m_prepared;    // parameter types -> name on the server
    QHash<QByteArray, std::vector<Oid>> m_types; // parameter types -> the types prepared with
    QByteArray m_cursor;                         // the open cursor, if any
    std::shared_ptr<StreamedRead> m_streamed;    // the read on the session's second connection, if any
    unsigned m_generation;                       // of the connection the statement was prepared on
};

} // namespace db
