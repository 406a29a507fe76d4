#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace server::testing {

// A PostgreSQL server of the test program's own: initialised in a temporary folder, listening
// on a Unix socket there (every local user trusted) and on a free port of 127.0.0.1 alone
// (where a role logs in with its password), without fsync; started at first use and
// stopped with the program. Run as root, the server runs as the "postgres" user, since it
// refuses root. Throws std::runtime_error when the server cannot be started (the packages
// are installed by scripts/setup).
class ThrowawayPostgres
{
public:
    static ThrowawayPostgres& instance();
    ~ThrowawayPostgres();

    // A new empty database of its own, as a connection URI.
    QString freshDatabase();
    QString uri(const QString& database) const;
    QString socketDir() const { return m_dir->path(); }
    int port() const { return m_port; }
    // Runs an administrator's SQL on the database of a URI of freshDatabase().
    void admin(const QString& uri, const QString& sql) const;
    // Stops the server at once, as a crash or an operator would (every connection falls), and
    // starts it again.
    void stopAtOnce();
    void start();

private:
    ThrowawayPostgres();
    void run(const QStringList& command) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_bin;
    bool m_asPostgres = false;
    bool m_started = false;
    int m_databases = 0;
    int m_port = 0;
};

} // namespace server::testing
