#include "server/testing/ThrowawayPostgres.h"

#include "server/pg/PgSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <libpq-fe.h>
#include <stdexcept>
#include <unistd.h>

namespace server::testing {

namespace {

QString serverBinaries()
{
    for (const QString& dir : {QString("/usr/lib/postgresql/15/bin"), QString("/usr/lib/postgresql/16/bin")})
        if (QFile::exists(dir + "/initdb")) return dir;
    throw std::runtime_error("PostgreSQL's server programs are not installed (scripts/setup installs them)");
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
    run({m_bin + "/initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8", "--locale=C.UTF-8",
         "--no-sync"});
    start();
}

void ThrowawayPostgres::start()
{
    run({m_bin + "/pg_ctl", "-D", m_dir->path() + "/data", "-l", m_dir->path() + "/log", "-w", "-o",
         "-k " + m_dir->path()
             + " -c listen_addresses= -c fsync=off -c full_page_writes=off "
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
    return QString("postgresql:///%1?host=%2&user=postgres").arg(database, m_dir->path());
}

void ThrowawayPostgres::admin(const QString& sql) const
{
    pg_conn* c = server::pg::openSession(uri("postgres"));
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
    admin("CREATE DATABASE " + name);
    return uri(name);
}

} // namespace server::testing
