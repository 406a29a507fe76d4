#pragma once

#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

struct sqlite3;
namespace server::pg {
struct ServerSession;
}

namespace db {

class Connection;
class Query;
class Statement;

// A connection component. It either runs on a handle adopted from the host (no connect step;
// closing only detaches) or, when a query needs it while nothing is adopted, opens a
// connection of its own from its parameter list and runs its after-connect step.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs on the host's open handle. No connect event fires.
    void adopt(sqlite3* handle);
    void adopt(server::pg::ServerSession* session);
    // The host's handle as it crosses the module's border untyped: a session on the suite's
    // PostgreSQL server or an SQLite connection.
    void adoptHostHandle(void* handle);
    // Closes every open query, then detaches an adopted handle or closes an own connection.
    void close();

    bool isConnected() const { return m_connection != nullptr; }
    // Whether the connection is to a PostgreSQL server (else to a database file).
    bool isServer() const { return m_server; }
    bool isAdopted() const { return m_adopted; }

    // The database file's handle (nullptr on a server); opens an own connection when none is
    // there.
    sqlite3* handle();

    // The statements that stand for one text of the module's SQL, translated for this
    // connection's server and prepared on it (an anonymous block gives several).
    std::vector<std::unique_ptr<Statement>> prepare(const QString& oracleSql);
    // Keeps the file's present view for the connection's reads until the holder is let go:
    // statements started meanwhile read the database as it stands now, whatever others write.
    // Only on a database file (a server's statements each take their own view).
    std::shared_ptr<void> holdReadView();
    // Runs statements that succeed or fail together: all their changes are kept, or none.
    int together(const std::function<int()>& statements);

    // A write transaction: the database's write lock is taken at once, waiting at most the
    // connection's busy time for another user's. Throws DatabaseError, in the user's words,
    // when the database cannot be written (read-only) or another user keeps it locked.
    void beginWrite();
    void commit(); // throws DatabaseError
    void rollback() noexcept;

    // True when `path`, followed through links, is the database file of this connection or
    // one of its companions (-wal, -shm, -journal): a book written there would destroy it.
    bool isOwnFile(const QString& path);

    // Parameter list, one "NAME=VALUE" line per parameter. The own connection opens the file
    // or the server (a postgresql:// URI) named by "SERVER NAME" as the login "USER NAME".
    void setParams(const QStringList& lines) { m_params = lines; }
    const QStringList& params() const { return m_params; }
    QString param(const QString& name) const; // empty when absent

    // While long statements run, `tick` is called now and then (a window lets its events
    // through there); when it answers true the running statement stops with db::Cancelled.
    // An empty function removes it.
    void setProgress(std::function<bool()> tick);

    // Called with the rows a data set has read so far, every few thousand while it opens.
    std::function<void(int rows)> rowsFetched;

    // Runs after the database opens a connection by itself (never on adoption).
    std::function<void(Database&)> afterConnect;

    // Data sets attached to this connection (closed by close()).
    void attach(Query* q);
    void detach(Query* q);
    const std::vector<Query*>& queries() const { return m_queries; }

    // Named connections, as the module's alias "Data_Base".
    static void setAlias(const QString& alias, Database* db);
    static Database& byAlias(const QString& alias);

private:
    void connect();
    void detachHandles();
    bool cancelRequested() const;
    void installProgress();
    std::function<bool()> m_progress;
    // The thread the progress is told on: a query's rows read ahead on another thread say nothing.
    std::atomic<std::thread::id> m_progressThread;
    std::unique_ptr<Connection> m_connection;
    bool m_server = false;
    bool m_adopted = false;
    QStringList m_params;
    std::vector<Query*> m_queries;
};

} // namespace db
