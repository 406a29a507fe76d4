#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
namespace server::pg {
struct ServerSession;
}

namespace db {

class Statement;

// What differs between a database file and a PostgreSQL server, behind one interface, as the
// statements' is: preparing the module's SQL, the read view, transactions, the progress of
// long statements. A connection is adopted (the host's: left open for it) or the module's own.
class Connection
{
public:
    virtual ~Connection() = default;

    // The statements that stand for one text of the module's SQL, translated for this server.
    // `cancelRequested` is asked while a long statement runs.
    virtual std::vector<std::unique_ptr<Statement>> prepare(const QString& oracleSql,
                                                            const std::function<bool()>& cancelRequested) = 0;
    // See Database::holdReadView.
    virtual std::shared_ptr<void> holdReadView() = 0;
    // Runs a transaction's own command (BEGIN, SAVEPOINT, COMMIT, ...).
    virtual void run(const char* command) = 0;
    virtual bool inTransaction() = 0;
    virtual void beginWrite() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
    // The file and its companions, or nothing on a server.
    virtual bool isOwnFile(const QString& path) = 0;
    // While long statements run, `tick` is called now and then on the thread that installed it.
    virtual void setProgress(std::function<bool()> tick) = 0;
    // The database file's handle; nullptr on a server.
    virtual sqlite3* fileHandle() { return nullptr; }
};

// The refusal of a statement that the windows' events start while the same connection awaits
// the answer to another one (its progress lets them through): it would cut into that answer.
[[noreturn]] void refuseWhileAnswering();

// A connection on a database file's handle, or on a server session; an adopted one is left open
// when the connection goes, the module's own is closed.
std::unique_ptr<Connection> fileConnection(sqlite3* handle, bool adopted);
std::unique_ptr<Connection> serverConnection(server::pg::ServerSession* session, bool adopted);

} // namespace db
