// How long the detailed ledger's data set takes to open for one company's period, and how much
// memory its rows take.
//
//   ledger_rows_bench DB [--from DD/MM/YYYY] [--to DD/MM/YYYY] [--sql VARIANT.sql] [--pragma NAME=VALUE]...
//                     [--dump FILE]
//   (the period defaults to the year 2025, the year bench/run fills; --dump writes every row,
//   tab-separated, for comparing two variants of the text)

#include "db/Database.h"
#include "db/Query.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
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
    const QString path = args.value(0);
    const auto date = [&](const char* option, const char* fallback) {
        const int i = args.indexOf(option);
        return QDate::fromString(i >= 0 ? args.value(i + 1) : fallback, "dd/MM/yyyy");
    };
    const QDate from = date("--from", "01/01/2025"), to = date("--to", "31/12/2025");
    if (!QFileInfo::exists(path) || !from.isValid() || !to.isValid()) {
        std::fprintf(stderr, "usage: ledger_rows_bench DB [--from DD/MM/YYYY] [--to DD/MM/YYYY] [--sql FILE]\n");
        return 2;
    }
    sqlite3* handle = server::openSession(path);
    for (int i = args.indexOf("--pragma"); i >= 0; i = args.indexOf("--pragma", i + 1))
        server::exec(handle, "PRAGMA " + args.value(i + 1)); // a setting tried against the session's own
    server::exec(handle, "SELECT VORTA_SET_NLS_PARAMETERS()");
    server::exec(
        handle,
        "INSERT INTO VORTA_CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 0), (1, 1), (1, 2), (1, 4)"); // the active branches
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
    if (int i = args.indexOf("--accounts"); i >= 0) { // CONTA..CONTA2, as the account filter asks
        q.param("FILTRA_CONTA").value = 1.0;
        q.param("CONTA").value = args.value(i + 1).toDouble();
        q.param("CONTA2").value = args.value(i + 2).toDouble();
    }

    q.param("DATA_INICIAL").value = from;
    q.param("DATA_FINAL").value = to;
    QElapsedTimer clock;
    clock.start();
    q.open();
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("detailed ledger %s to %s: %d rows in %.2f s (%.0f rows/s), rows held in %.1f MB (%.0f bytes/row)\n",
                qPrintable(from.toString("dd/MM/yyyy")), qPrintable(to.toString("dd/MM/yyyy")), q.recordCount(),
                seconds, q.recordCount() / seconds, q.memoryBytes() / 1048576.0,
                double(q.memoryBytes()) / std::max(1, q.recordCount()));
    std::printf("peak resident memory: %.1f MB\n", peakResidentKb() / 1024.0);
    if (int i = args.indexOf("--dump"); i >= 0) {
        QFile out(args.value(i + 1));
        if (!out.open(QIODevice::WriteOnly)) return 1;
        QTextStream text(&out);
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < q.fieldCount(); ++c) cells << q.valueAt(r, c).toString();
            text << cells.join('\t') << '\n';
        }
    }
    q.close();
    database.close();
    server::closeSession(handle);
    return 0;
}
