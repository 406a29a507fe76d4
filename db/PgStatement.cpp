#include "db/PgStatement.h"

#include "base/ScopeExit.h"
#include "db/DatabaseError.h"
#include "db/PgConnectionUse.h"
#include "db/RowReader.h"
#include "server/pg/PgExec.h"
#include "server/pg/PgSession.h"

#include <QRegularExpression>
#include <atomic>
#include <charconv>
#include <libpq-fe.h>
#include <mutex>
#include <poll.h>
#include <thread>

namespace db {

namespace {

// Type identifiers of the server's catalog.
constexpr Oid boolOid = 16, byteaOid = 17, int8Oid = 20, int2Oid = 21, int4Oid = 23, textOid = 25, float4Oid = 700,
              float8Oid = 701, dateOid = 1082, timestampOid = 1114, numericOid = 1700;

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

QString messageOf(const PGresult* r, pg_conn* connection)
{
    return r ? server::pg::errorOf(r) : server::pg::errorOf(connection);
}

// Asks the server to stop the statement the connection runs; its failure then comes as its result.
void cancelRunning(pg_conn* connection)
{
    char reason[256];
    if (PGcancel* c = PQgetCancel(connection)) {
        PQcancel(c, reason, sizeof reason);
        PQfreeCancel(c);
    }
}

// Waits for the next result of what was sent, letting the caller cancel while the server works.
Result awaitNext(pg_conn* connection, const std::function<bool()>& cancelRequested)
{
    bool cancelled = false;
    while (PQisBusy(connection)) {
        pollfd fd{PQsocket(connection), POLLIN, 0};
        ::poll(&fd, 1, 50);
        if (!PQconsumeInput(connection)) break;
        if (!cancelled && cancelRequested && cancelRequested()) {
            cancelled = true;
            cancelRunning(connection);
        }
    }
    Result next(PQgetResult(connection), &PQclear);
    if (cancelled && PQresultStatus(next.get()) == PGRES_FATAL_ERROR) {
        while (PGresult* more = PQgetResult(connection)) PQclear(more);
        throw Cancelled();
    }
    return next;
}

// The one result of a statement.
Result awaitResult(pg_conn* connection, const std::function<bool()>& cancelRequested)
{
    Result first = awaitNext(connection, cancelRequested);
    while (PGresult* more = PQgetResult(connection)) PQclear(more);
    return first;
}

void requireStatus(const Result& r, pg_conn* connection, ExecStatusType expected)
{
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == expected || (expected == PGRES_COMMAND_OK && status == PGRES_TUPLES_OK)) return;
    const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    if (state && QByteArray(state) == "57014") throw Cancelled(); // the user's cancel, however it arrives
    throw DatabaseError(messageOf(r.get(), connection));
}

bool startsWithQuery(const QString& sql)
{
    static const QRegularExpression query(R"(^\s*(/\*.*?\*/\s*|--[^\n]*\n\s*)*(SELECT|WITH|VALUES)\b)",
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    return query.match(sql).hasMatch();
}

// A bound number as the shortest decimal that reads back as it, as the file binds it whole.
QByteArray exactText(double v)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return QByteArray(text, int(end - text));
}

double numberOf(const char* text, int size)
{
    double v = 0;
    std::from_chars(text, text + size, v); // the C format whatever the locale
    return decimalNumber(v);
}

// Rows of a result, converted as the row set holds them: numbers as the decimals they are,
// dates and timestamps as dates, a text column that holds a stored date's text as a date (an
// expression or a parameter, as the file's rows read).
class ResultRows
{
public:
    void take(Result r)
    {
        m_result = std::move(r);
        m_row = 0;
        if (!m_types.empty()) return;
        for (int c = 0; c < PQnfields(m_result.get()); ++c) {
            // the server folds a name written without quotes to lower case, where the file's
            // front end keeps it in upper case; a quoted name comes as written
            const QString name = QString::fromUtf8(PQfname(m_result.get(), c));
            m_names.push_back(name == name.toLower() ? name.toUpper() : name);
            m_types.push_back(PQftype(m_result.get(), c));
        }
    }
    bool exhausted() const { return !m_result || m_row >= PQntuples(m_result.get()); }
    const std::vector<QString>& names() const { return m_names; }
    void readInto(RowSet& rows)
    {
        PGresult* r = m_result.get();
        for (int c = 0; c < int(m_types.size()); ++c) {
            if (PQgetisnull(r, m_row, c)) {
                rows.appendNull(c);
                continue;
            }
            const char* text = PQgetvalue(r, m_row, c);
            const int size = PQgetlength(r, m_row, c);
            switch (m_types[c]) {
            case numericOid:
            case int2Oid:
            case int4Oid:
            case int8Oid:
            case float4Oid:
            case float8Oid:
                rows.appendNumber(c, numberOf(text, size));
                break;
            case boolOid:
                rows.appendNumber(c, text[0] == 't' ? 1 : 0);
                break;
            case byteaOid: {
                size_t length = 0;
                unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
                rows.append(c, Value::blob(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length))));
                PQfreemem(bytes);
                break;
            }
            case dateOid:
            case timestampOid:
            case textOid: {
                const qint64 ms = isoDateMsecs(reinterpret_cast<const unsigned char*>(text), size);
                if (ms != notADate) {
                    rows.appendDate(c, ms);
                    break;
                }
                [[fallthrough]];
            }
            default:
                rows.appendText(c, std::string_view(text, size_t(size)));
            }
        }
        rows.endRow();
        ++m_row;
    }

private:
    Result m_result{nullptr, &PQclear};
    int m_row = 0;
    std::vector<QString> m_names;
    std::vector<Oid> m_types;
};

// The rows of a result and, for a cursor, of the blocks fetched after it while there are more.
class ResultSource : public RowSource
{
public:
    using NextBlock = std::function<Result(const std::atomic<bool>& abandoned)>;
    ResultSource(Result first, NextBlock next, std::function<void(int)> fetched)
        : m_next(std::move(next)), m_fetched(std::move(fetched))
    {
        m_rows.take(std::move(first));
    }
    const std::vector<QString>& names() const override { return m_rows.names(); }
    bool readRow(RowSet& rows) override
    {
        if (m_rows.exhausted() && m_next) {
            Result block = m_next(m_abandoned);
            if (PQntuples(block.get()) == 0) m_next = nullptr;
            m_rows.take(std::move(block));
        }
        if (m_rows.exhausted()) {
            if (m_fetched && m_read >= 20000) m_fetched(m_read);
            return false;
        }
        if (m_fetched && m_read > 0 && m_read % 20000 == 0) m_fetched(m_read);
        m_rows.readInto(rows);
        ++m_read;
        return true;
    }
    void stopReporting() override { m_fetched = nullptr; }
    void abandon() override { m_abandoned = true; }

private:
    ResultRows m_rows;
    NextBlock m_next;
    std::atomic<bool> m_abandoned{false};
    std::function<void(int)> m_fetched;
    int m_read = 0;
};

// A statement whose rows come one result each: it holds the connection until its last result,
// and one left before its end is cancelled and its results drained.
struct SingleRowReading
{
    explicit SingleRowReading(server::pg::ServerSession* s) : session(s), lock(s->mutex) { s->answering = true; }
    ~SingleRowReading()
    {
        if (!started) {
            session->answering = false;
            return;
        }
        cancelRunning(session->connection);
        finish();
    }
    void finish()
    {
        while (PGresult* more = PQgetResult(session->connection)) PQclear(more);
        started = false;
        session->answering = false;
    }
    server::pg::ServerSession* session;
    std::unique_lock<std::recursive_mutex> lock;
    bool started = false;
};

} // namespace

// A read on the session's second connection: a cursor in a transaction of its own, whose next
// block the server produces while the caller works through the one before.
class StreamedRead
{
public:
    StreamedRead(server::pg::ServerSession* session, pg_conn* reader, const QByteArray& cursor)
        : m_session(session), m_reader(reader),
          m_fetch("FETCH FORWARD " + QByteArray::number(blockRows) + " FROM " + cursor)
    {}
    ~StreamedRead() { end(); }
    StreamedRead(const StreamedRead&) = delete;
    StreamedRead& operator=(const StreamedRead&) = delete;

    // Opens the cursor in its transaction.
    void declare(const QByteArray& declaration, const std::vector<Oid>& oids, const std::vector<const char*>& values,
                 const std::vector<int>& lengths, const std::vector<int>& formats, const std::function<bool()>& cancel)
    {
        std::lock_guard lock(m_mutex);
        Result begun(PQexec(m_reader, "BEGIN"), &PQclear);
        requireStatus(begun, m_reader, PGRES_COMMAND_OK);
        if (!PQsendQueryParams(m_reader, declaration.constData(), int(values.size()), oids.data(), values.data(),
                               lengths.data(), formats.data(), 0))
            throw DatabaseError(messageOf(nullptr, m_reader));
        requireStatus(awaitResult(m_reader, cancel), m_reader, PGRES_COMMAND_OK);
        send();
    }

    // The next block; an empty one after the last.
    Result next(const std::function<bool()>& cancel)
    {
        std::lock_guard lock(m_mutex);
        if (!m_pending) return Result(PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK), &PQclear);
        m_pending = false;
        Result block = awaitResult(m_reader, cancel);
        requireStatus(block, m_reader, PGRES_TUPLES_OK);
        if (PQntuples(block.get()) == blockRows) send();
        else finish("COMMIT");
        return block;
    }

    // Stops the read where it is: what the server still produces is cancelled.
    void end()
    {
        std::lock_guard lock(m_mutex);
        if (!m_reader) return;
        if (m_pending) {
            cancelRunning(m_reader);
            while (PGresult* more = PQgetResult(m_reader)) PQclear(more);
            m_pending = false;
        }
        finish("ROLLBACK");
    }

private:
    static constexpr int blockRows = 2000;

    void send()
    {
        if (!PQsendQuery(m_reader, m_fetch.constData())) throw DatabaseError(messageOf(nullptr, m_reader));
        m_pending = true;
    }
    void finish(const char* command)
    {
        PQclear(PQexec(m_reader, command)); // a connection that fell is opened again at its next use
        m_reader = nullptr;
        server::pg::giveBackReader(m_session);
    }

    std::mutex m_mutex;
    server::pg::ServerSession* m_session;
    pg_conn* m_reader;
    QByteArray m_fetch;
    bool m_pending = false;
};

namespace {

std::atomic<int> statementCount{0};

} // namespace

struct PgStatement::Bound
{
    QByteArray types; // one letter per parameter: n numeric, d timestamp, b bytes, u the server decides
    std::vector<Oid> oids;
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    std::vector<int> lengths, formats;
};

PgStatement::PgStatement(server::pg::ServerSession* session, const QString& sql, const QStringList& parameters,
                         std::function<bool()> cancelRequested)
    : m_session(session), m_sql(sql.toUtf8()), m_parameters(parameters), m_cancelRequested(std::move(cancelRequested)),
      m_returnsRows(startsWithQuery(sql)), m_id(++statementCount), m_generation(session->generation)
{}

PgStatement::~PgStatement()
{
    closeCursor();
    for (const QByteArray& name : m_prepared) PgConnectionUse::cleanUp(m_session, "DEALLOCATE " + name);
}

PgStatement::Bound PgStatement::bind(const ParamLookup& params) const
{
    Bound b;
    std::vector<bool> nulls;
    for (const QString& name : m_parameters) {
        const Value* v = params(name);
        QByteArray value;
        bool null = !v || v->isNull();
        char type = 'u';
        Oid oid = 0;
        int format = 0;
        if (!null) {
            switch (v->type()) {
            case Value::Type::Number:
                type = 'n', oid = numericOid, value = exactText(v->toDouble());
                break;
            case Value::Type::Date:
                type = 'd', oid = timestampOid, value = v->toDateTime().toString("yyyy-MM-dd HH:mm:ss").toUtf8();
                break;
            case Value::Type::Blob:
                type = 'b', oid = byteaOid, format = 1, value = v->toBytes();
                break;
            default:
                value = v->toString().toUtf8();
                null = value.isEmpty(); // an empty text is NULL
            }
        }
        b.types += type;
        b.oids.push_back(oid);
        b.values.push_back(value);
        b.lengths.push_back(int(value.size()));
        b.formats.push_back(format);
        nulls.push_back(null);
    }
    for (size_t i = 0; i < b.values.size(); ++i) b.pointers.push_back(nulls[i] ? nullptr : b.values[i].constData());
    return b;
}

QByteArray PgStatement::preparedName(const Bound& bound)
{
    if (m_generation != m_session->generation) {
        // the connection fell and was opened again: what was prepared on it went with it
        m_prepared.clear();
        m_types.clear();
        m_cursor.clear();
        m_generation = m_session->generation;
    }
    auto it = m_prepared.constFind(bound.types);
    if (it != m_prepared.constEnd()) return *it;
    const QByteArray name = "livros_" + QByteArray::number(m_id) + "_" + bound.types;
    std::vector<Oid> oids = bound.oids;
    for (;;) {
        Result r(PQprepare(m_session->connection, name.constData(), m_sql.constData(), int(oids.size()), oids.data()),
                 &PQclear);
        // A value whose type nothing around it tells (NULL compared with NULL, as DECODE does)
        // is taken as a text, as Oracle takes it.
        const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
        if (state && (QByteArray(state) == "42P18" || QByteArray(state) == "42P08")) {
            static const QRegularExpression parameter(R"(\$(\d+))");
            const int position = parameter.match(messageOf(r.get(), m_session->connection)).captured(1).toInt();
            if (position >= 1 && position <= int(oids.size()) && oids[position - 1] == 0) {
                oids[position - 1] = textOid;
                continue;
            }
        }
        requireStatus(r, m_session->connection, PGRES_COMMAND_OK);
        break;
    }
    m_prepared.insert(bound.types, name);
    m_types.insert(bound.types, oids);
    return name;
}

std::unique_ptr<RowSource> PgStatement::read(const ParamLookup& params, std::function<void(int)> fetched, bool streamed)
{
    PgConnectionUse use(m_session); // refused while this thread awaits an answer, this read's own too
    closeCursor();
    const Bound b = bind(params);
    pg_conn* c = use.connection();
    if (!streamed) {
        // Row by row as the server sends them, so that a large result never sits whole in the
        // client's memory beside the row set; the connection is this read's until its end.
        auto reading = std::make_shared<SingleRowReading>(m_session);
        const QByteArray name = preparedName(b);
        if (!PQsendQueryPrepared(c, name.constData(), int(b.pointers.size()), b.pointers.data(), b.lengths.data(),
                                 b.formats.data(), 0))
            throw DatabaseError(messageOf(nullptr, c));
        reading->started = true;
        PQsetSingleRowMode(c);
        auto next = [reading, cancel = m_cancelRequested](const std::atomic<bool>&) {
            Result row = awaitNext(reading->session->connection, cancel);
            if (PQresultStatus(row.get()) == PGRES_SINGLE_TUPLE) return row;
            reading->finish(); // the last result: rows or a failure
            requireStatus(row, reading->session->connection, PGRES_TUPLES_OK);
            return row;
        };
        Result first = next(false);
        ResultSource::NextBlock more;
        if (PQntuples(first.get())) more = next;
        return std::make_unique<ResultSource>(std::move(first), std::move(more), std::move(fetched));
    }
    const QByteArray cursor = "livros_c" + QByteArray::number(m_id);
    preparedName(b); // checks the statement and settles the types of its parameters
    const std::vector<Oid>& oids = m_types[b.types];
    if (pg_conn* reader = server::pg::takeReader(m_session)) {
        auto reading = std::make_shared<StreamedRead>(m_session, reader, cursor);
        m_streamed = reading;
        auto giveBack = base::onFailure([this] { closeCursor(); }); // a failed start keeps nothing
        Result first = [&] {
            PgAnswering answering(m_session);
            reading->declare("DECLARE " + cursor + " NO SCROLL CURSOR FOR " + m_sql, oids, b.pointers, b.lengths,
                             b.formats, m_cancelRequested);
            return reading->next(m_cancelRequested); // names the columns
        }();
        auto fetch = [reading](const std::atomic<bool>& abandoned) {
            return reading->next([&abandoned] { return bool(abandoned); });
        };
        return std::make_unique<ResultSource>(std::move(first), fetch, std::move(fetched));
    }
    // Else a cursor that outlives the transaction, so that writes between two blocks (the
    // book's counters) do not end it; the server holds its rows.
    const QByteArray declare = "DECLARE " + cursor + " NO SCROLL CURSOR WITH HOLD FOR " + m_sql;
    if (!PQsendQueryParams(c, declare.constData(), int(b.pointers.size()), oids.data(), b.pointers.data(),
                           b.lengths.data(), b.formats.data(), 0))
        throw DatabaseError(messageOf(nullptr, c));
    Result r = [&] {
        PgAnswering answering(m_session);
        return awaitResult(c, m_cancelRequested);
    }();
    requireStatus(r, c, PGRES_COMMAND_OK);
    m_cursor = cursor;
    // a block at a time, under the session's lock: the caller's lookups run between blocks
    auto fetch = [session = m_session,
                  command = "FETCH FORWARD 2000 FROM " + cursor](const std::atomic<bool>& abandoned) {
        // waits its turn without blocking for good: the thread that holds the connection may be
        // the one that waits for this read to end
        std::unique_lock lock(session->mutex, std::defer_lock);
        while (!lock.try_lock()) {
            if (abandoned) throw Cancelled();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        PgConnectionUse::refuseWhileAnswering(session);
        Result block(PQexec(session->connection, command.constData()), &PQclear);
        requireStatus(block, session->connection, PGRES_TUPLES_OK);
        return block;
    };
    Result first = fetch(false); // names the columns
    return std::make_unique<ResultSource>(std::move(first), fetch, std::move(fetched));
}

int PgStatement::execute(const ParamLookup& params)
{
    PgConnectionUse use(m_session);
    closeCursor();
    const Bound b = bind(params);
    pg_conn* c = use.connection();
    const QByteArray name = preparedName(b);
    if (!PQsendQueryPrepared(c, name.constData(), int(b.pointers.size()), b.pointers.data(), b.lengths.data(),
                             b.formats.data(), 0))
        throw DatabaseError(messageOf(nullptr, c));
    PgAnswering answering(m_session);
    Result r = awaitResult(c, m_cancelRequested);
    requireStatus(r, c, PGRES_COMMAND_OK);
    const char* changed = PQcmdTuples(r.get());
    const int count = changed && *changed ? QByteArray(changed).toInt() : 0;
    server::pg::rememberSettings(m_session); // a routine called may have changed them
    return count;
}

void PgStatement::reset()
{
    closeCursor();
}

void PgStatement::closeCursor()
{
    if (m_streamed) {
        m_streamed->end();
        m_streamed.reset();
    }
    if (m_cursor.isEmpty()) return;
    PgConnectionUse::cleanUp(m_session, "CLOSE " + m_cursor);
    m_cursor.clear();
}

} // namespace db
