#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>

struct pg_conn;

namespace server::pg {

// Whether a database argument names a PostgreSQL server ("postgresql://..." or
// "postgres://...") rather than a database file.
bool isServerUri(const QString& database);

// The URI as it may be shown or logged: a password in it is replaced by "***".
QString displayUri(const QString& uri);

// The URI without its password (in the user part or as a parameter): libpq then finds it where
// the user keeps it (~/.pgpass, PGPASSWORD).
QString withoutPassword(const QString& uri);

// A message with every part of the URI's password masked as "***": a URI the server library
// reads otherwise than intended (an "@" or a "/" in the password) puts pieces of it in its
// reasons ("could not translate host name \"ngPw@host\"").
QString maskPassword(QString message, const QString& uri);

// The server library's text for a connection that failed or fell, in the user's words where the
// cause is a common one (the library's own text then follows as the technical detail).
QString connectionLost(const QString& libraryText);

// Opens a connection to the suite's PostgreSQL server named by a connection URI
// ("postgresql://user@host/name", "postgresql:///name?host=/socket/dir"). The session speaks
// UTF-8 and ISO dates whatever the server's defaults. Throws ServerError with the server's
// reason; the message never carries the password.
pg_conn* openSession(const QString& uri);

// Closes a connection opened by openSession.
void closeSession(pg_conn* connection);

// A session of the suite on a PostgreSQL server, as the host hands it to the module: the
// connection, ready for the module's SQL, and the lock that lets a book's rows be read on a
// thread of their own while the caller runs its lookups on the same connection.
struct ServerSession
{
    // Marks the handle as a server session: the module is handed either this or an SQLite
    // connection through one untyped pointer. An SQLite connection starts with a pointer, and
    // no pointer of a process has these upper bits set.
    static constexpr std::uint64_t tagValue = 0x564f525441504731ULL; // "VORTAPG1"
    std::uint64_t tag = tagValue;
    pg_conn* connection = nullptr;
    std::recursive_mutex mutex;
    QString uri;  // as it may be shown (displayUri)
    QString user; // the login the session was opened with
    // Under the mutex. A connection that fell is opened again at its next use; the statements
    // prepared on it are gone then, and `generation` tells them so. A write transaction open
    // when it fell is gone too: `inTransaction` says there was one.
    unsigned generation = 0;
    bool inTransaction = false;
    // The session's own settings (the suite's routines keep the company, the national settings
    // and the login as "vorta.*" settings), as last read: set again on a connection opened again.
    QList<std::pair<QByteArray, QByteArray>> settings;
    // Under the mutex. While an answer is awaited the module lets the windows' events through,
    // and a statement those events start on this thread would cut into the answer: it is
    // refused, and clean-ups (closing a cursor, a prepared statement) wait in `deferred`.
    bool answering = false;
    QList<QByteArray> deferred;
    // Under the mutex. A second connection on which a book's rows stream (takeReader), opened at
    // the first such read, and whether a read holds it now.
    pg_conn* reader = nullptr;
    std::atomic<bool> readerTaken{false}; // given back without the mutex, by the reading thread
    bool readerRefused = false;           // the server refused it: not asked again until it reconnects
};

// Opens a session of the suite: the connection (openSession), the suite's schemas checked, the
// session's own scratch tables created and its login (Oracle's USER; empty: defaultUser(), as
// on a file) set. Throws ServerError.
ServerSession* openServerSession(const QString& uri, const QString& user = QString());

// Before a use of the session's connection (its mutex held): a connection that fell (the server
// stopped or restarted) is opened again and made ready as openServerSession made it. Throws
// ServerError when the server does not answer, and also after opening again when a write
// transaction was open: what it wrote is gone.
void reconnectIfLost(ServerSession* session);

// Reads the session's "vorta.*" settings, for reconnectIfLost to set again; after a statement
// that may have changed them (its mutex held).
void rememberSettings(ServerSession* session);
void closeServerSession(ServerSession* session);

// The session's second connection, for a read of many rows: the server sends them while it
// produces them, and the session's own connection stays free for the caller's statements
// meanwhile. It is given the session's settings and the rows of its scratch tables as they are
// now. Null when another read holds it, when the session is inside a transaction (whose writes
// another connection would not see) or when the server refuses a second connection: the read
// then goes through the session's own connection. Under the session's mutex.
pg_conn* takeReader(ServerSession* session);
// Ends the use of the connection takeReader gave, with no transaction left open on it; on any
// thread, without the session's mutex.
void giveBackReader(ServerSession* session);

// Whether a host handle is a server session rather than an SQLite connection.
bool isServerSession(const void* handle);

} // namespace server::pg
