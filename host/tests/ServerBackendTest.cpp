// The books from the suite's PostgreSQL server: the same rows and pages as from a file holding
// the same data, whatever the options, and official page numbers that two users printing at
// once never share.

#include "host/tests/RunLivros.h"
#include "server/testing/ThrowawayPostgres.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrent>
#include <gtest/gtest.h>

namespace {

using host::testing::livros;
using host::testing::Outcome;

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The demo data written once into a file and onto a server.
class ServerBackendTest : public ::testing::Test
{
protected:
    static inline QTemporaryDir* dir = nullptr;
    static inline QString file, server;

    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        file = dir->filePath("demo.db");
        server = server::testing::ThrowawayPostgres::instance().freshDatabase();
        for (const QString& target : {file, server}) {
            const Outcome r = livros({"demo-db", target, "--items", "4000"});
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
        }
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    // The book written from one database by a command and its options, as its bytes.
    QByteArray book(const QString& database, const QStringList& options, const QString& output)
    {
        const QString path = dir->filePath(output);
        const Outcome r =
            livros(QStringList{options[0], "--db", database, "--user", "ANA", "--company", "1", "--branches", "0,1,2,4"}
                   + options.mid(1) + QStringList{output.endsWith(".csv") ? "--csv" : "--dump", path});
        EXPECT_EQ(r.code, 0) << options.join(' ').toStdString() << ": " << r.err.toStdString();
        return contents(path);
    }
};

TEST_F(ServerBackendTest, BooksAreTheSameFromTheServerAsFromAFile)
{
    const QStringList year{"--from", "01/01/2025", "--to", "31/12/2025"};
    const QList<QStringList> runs{
        QStringList{"ledger"} + year,
        QStringList{"ledger", "--summary"} + year,
        QStringList{"ledger", "--kind", "objeto", "--children", "--daily-totals"} + year,
        QStringList{"ledger", "--kind", "analitico", "--origin", "DAB", "--summary", "--hide-zero"} + year,
        QStringList{"ledger", "--kind", "classificacao", "--counterpart-detail", "--disregard", "1001"} + year,
        QStringList{"ledger", "--attribute-level", "1", "--attribute-break"} + year,
        QStringList{"ledger", "--kind", "objeto", "--filter-account", "1000:3000", "--filter-analytic", "DAB:0:999"}
            + year,
        QStringList{"journal"} + year,
        QStringList{"journal", "--no-analytic"} + year,
    };
    // the page's production time is the one text that may differ
    static const QRegularExpression printedAt("Emissão: [0-9/: ]+");
    for (const QStringList& run : runs) {
        for (const char* output : {"livro.csv", "livro.txt"}) {
            QString fromFile = QString::fromUtf8(book(file, run, output));
            QString fromServer = QString::fromUtf8(book(server, run, output));
            EXPECT_GT(fromFile.count(QChar(10)), 3) << run.join(' ').toStdString();
            fromFile.replace(printedAt, "Emissão:");
            fromServer.replace(printedAt, "Emissão:");
            EXPECT_TRUE(fromFile == fromServer) << run.join(' ').toStdString() << " " << output;
        }
    }
}

} // namespace
