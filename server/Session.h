#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <typeindex>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// The session's national-language settings (Oracle's NLS_NUMERIC_CHARACTERS and
// NLS_DATE_FORMAT): how numbers and dates turn into text and back.
struct NlsSettings
{
    QChar decimal = '.';
    QChar group = ',';
    QString dateFormat = "DD-MON-RR";
};

// State that the suite's server keeps per database session: the login, the company chosen
// with SET_EMPRESA, national settings, and the statements its routines run.
class Session
{
public:
    Session(sqlite3* db, QString user);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    sqlite3* db() const { return m_db; }
    const QString& user() const { return m_user; }

    std::optional<double> company;
    NlsSettings nls;
    // The thread that waits for a statement of this connection while the windows' events go
    // through (the progress handler): a statement they start then is refused.
    std::atomic<std::thread::id> answeringThread{};
    QSet<QString> roles; // enabled with DBMS_SESSION.SET_ROLE

    // Working state a routine keeps for the session, one object per type.
    template <typename T> T& state()
    {
        std::shared_ptr<void>& p = m_states[std::type_index(typeid(T))];
        if (!p) p = std::make_shared<T>();
        return *static_cast<T*>(p.get());
    }

    // A statement of a routine, prepared on first use and kept for the session; it comes
    // back reset, with its bindings cleared.
    sqlite3_stmt* statement(const QString& sql);

    // Changes whenever the stored data may have changed, by this connection or another:
    // caches of the routines hold only while it stays the same.
    quint64 dataVersion() const;

    // Releases the kept statements (before the connection closes).
    void finalizeStatements();

    static Session* of(sqlite3* db);

private:
    sqlite3* m_db;
    QString m_user;
    QHash<QString, sqlite3_stmt*> m_statements;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_states;
};

} // namespace server
