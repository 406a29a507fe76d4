// How long the detailed ledger's data set takes to open over the million-item demo database,
// and how much memory its rows take.
//
//   ledger_rows_bench [DB] [--items N]   (writes the demo database first when DB is missing)

#include "db/Database.h"
#include "db/Query.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/demo/DemoData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sys/resource.h>

namespace {

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QStringList sqlLines(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()).split('\n');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString path = args.value(0, "out/bench-1m.db");
    long long items = 1000000;
    if (int i = args.indexOf("--items"); i >= 0) items = args.value(i + 1).toLongLong();

    QElapsedTimer clock;
    if (!QFileInfo::exists(path)) {
        clock.start();
        server::demo::DemoOptions options;
        options.items = items;
        server::demo::writeDemoDatabase(path, options);
        std::printf("demo database: %lld items written in %.1f s\n", items, clock.elapsed() / 1000.0);
    }
    sqlite3* handle = server::openSession(path);
    server::exec(handle, "SELECT VORTA_SET_NLS_PARAMETERS()");
    server::exec(handle, "INSERT INTO VORTA_CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 0), (1, 1), (1, 2), (1, 3)");
    db::Database database;
    database.adopt(handle);
    db::Query q(database);
    QString sqlPath = QString(LIVROS_SOURCE_DIR) + "/ledger/sql/Q_Relatorio.sql";
    if (int i = args.indexOf("--sql"); i >= 0) sqlPath = args.value(i + 1); // a variant of the text
    q.setSql(sqlLines(sqlPath));
    for (const char* p : {"atributo1", "atributo2", "atributo3", "CODIGO_ATRIBUTO_UM_OBJETO",
                          "CODIGO_ATRIBUTO_DOIS_OBJETO", "CODIGO_ATRIBUTO_TRES_OBJETO", "FILTRA_CONTA", "FILTRA_OBJETO",
                          "FILTRA_ANALITICO", "INCLUIR_FILHOS", "DESCONSIDERA_CONTRA", "ESPECIE"})
        q.param(p).value = 0.0;
    q.param("EMPRESA").value = 1.0;

    struct Period
    {
        const char* name;
        QDate from, to;
    } periods[] = {{"one month", QDate(2026, 3, 1), QDate(2026, 3, 31)},
                   {"whole books of company 1", QDate(2025, 1, 1), QDate(2026, 12, 31)}};
    const bool monthOnly = args.contains("--month");
    for (const Period& p : periods) {
        if (monthOnly && &p != &periods[0]) break;
        q.param("DATA_INICIAL").value = p.from;
        q.param("DATA_FINAL").value = p.to;
        clock.restart();
        q.open();
        const double seconds = clock.elapsed() / 1000.0;
        std::printf("detailed ledger, %s: %d rows in %.2f s (%.0f rows/s), rows held in %.1f MB (%.0f bytes/row)\n",
                    p.name, q.recordCount(), seconds, q.recordCount() / seconds, q.memoryBytes() / 1048576.0,
                    double(q.memoryBytes()) / std::max(1, q.recordCount()));
    }
    std::printf("peak resident memory: %.1f MB\n", peakResidentKb() / 1024.0);
    q.close();
    database.close();
    server::closeSession(handle);
    return 0;
}
