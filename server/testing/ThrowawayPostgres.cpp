#include "server/testing/ThrowawayPostgres.h"

#include "server/pg/PgSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace server::testing {

namespace {

QString serverBinaries()
{
    for (const QString& dir : {QString("/usr/lib/postgresql/15/bin"), QString("/usr/lib/postgresql/16/bin")})
        if (QFile::exists(dir + "/initdb")) return dir;
    throw std::runtime_error("PostgreSQL's server programs are not installed (scripts/setup installs them)");
}

// A port of 127.0.0.1 that no one listens on, as the system hands one out.
int freeLocalPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool found = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                       && getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (s >= 0) close(s);
    if (!found) throw std::runtime_error("no free port on 127.0.0.1 for the test server");
    return ntohs(address.sin_port);
}

} // namespace

ThrowawayPostgres& ThrowawayPostgres::instance()
{
    static ThrowawayPostgres server;
    return server;
}

ThrowawayPostgres::ThrowawayPostgres()
    : m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + "/livros-pg-XXXXXX")), m_bin(serverBinaries()),
      m_asPostgres(geteuid() == 0)
{
    if (!m_dir->isValid()) throw std::runtime_error("no temporary folder for the test server");
    if (m_asPostgres) run({"/bin/chown", "postgres", m_dir->path()});
    const QString data = m_dir->path() + "/data";
    run({m_bin + "/initdb", "-D", data, "--auth-local=trust", "--auth-host=scram-sha-256", "-U", "postgres", "-E",
         "UTF8", "--locale=C.UTF-8", "--no-sync"});
    // another program may take the port between its choice and the start: then another one
    for (int attempt = 1;; ++attempt) {
        m_port = freeLocalPort();
        try {
            start();
            return;
        } catch (const std::runtime_error&) {
            if (attempt == 3) throw;
        }
    }
}

void ThrowawayPostgres::start()
{
    run({m_bin + "/pg_ctl", "-D", m_dir->path() + "/data", "-l", m_dir->path() + "/log", "-w", "-o",
         "-k " + m_dir->path() + " -p " + QString::number(m_port)
             + " -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off "
               "-c synchronous_commit=off",
         "start"});
    m_started = true;
}

void ThrowawayPostgres::stopAtOnce()
{
    run({m_bin + "/pg_ctl", "-D", m_dir->path() + "/data", "-m", "immediate", "-w", "stop"});
    m_started = false;
}

ThrowawayPostgres::~ThrowawayPostgres()
{
    if (!m_started) return;
    try {
        run({m_bin + "/pg_ctl", "-D", m_dir->path() + "/data", "-m", "immediate", "-w", "stop"});
    } catch (const std::exception&) {
        // the folder goes anyway; a server left running dies with its socket's folder
    }
}

void ThrowawayPostgres::run(const QStringList& command) const
{
    QProcess p;
    QStringList arguments = command;
    QString program = arguments.takeFirst();
    if (m_asPostgres && !program.endsWith("chown")) {
        arguments.prepend(program);
        arguments = QStringList{"-u", "postgres", "--"} + arguments;
        program = "/sbin/runuser";
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("test server: " + command.join(' ') + " failed: " + p.readAll()).toStdString());
}

QString ThrowawayPostgres::uri(const QString& database) const
{
    return QString("postgresql:///%1?host=%2&port=%3&user=postgres").arg(database, m_dir->path()).arg(m_port);
}

void ThrowawayPostgres::admin(const QString& on, const QString& sql) const
{
    pg_conn* c = server::pg::openSession(on);
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const QString error = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    server::pg::closeSession(c);
    if (!ok) throw std::runtime_error(("test server: " + sql + ": " + error).toStdString());
}

QString ThrowawayPostgres::freshDatabase()
{
    const QString name = QString("t%1").arg(++m_databases);
    admin(uri("postgres"), "CREATE DATABASE " + name);
    return uri(name);
}

} // namespace server::testing
