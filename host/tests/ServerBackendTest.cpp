// The books from the suite's PostgreSQL server: the same rows and pages as from a file holding
// the same data, whatever the options, and official page numbers that two users printing at
// once never share.

#include "host/tests/RunLivros.h"
#include "server/testing/ThrowawayPostgres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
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
        // a summary's balance adds the difference of two sums: decimal on both, to the cent
        QStringList{"ledger", "--summary", "--kind", "objeto"} + year,
        // the year after the closing opens its result accounts at zero on both
        QStringList{"ledger", "--summary", "--from", "01/01/2026", "--to", "31/01/2026"},
    };
    // the page's production time is the one text that may differ; a page dump writes it as a
    // text of its own after "Emissão:"
    static const QRegularExpression printedAt("Emissão:(\\n[^|\\n]*\\|)? ?[0-9/: ]+");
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

TEST_F(ServerBackendTest, TheDigitalJournalIsTheSameFromTheServer)
{
    const auto ecd = [](const QString& database, int company, const QString& output, const QStringList& more = {}) {
        const Outcome r = livros(QStringList{"ecd", "--db", database, "--company", QString::number(company), "--from",
                                             "01/01/2025", "--to", "31/12/2025", "--out", dir->filePath(output)}
                                 + more);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return contents(dir->filePath(output));
    };
    for (int company : {1, 2, 6}) {
        const QByteArray fromFile = ecd(file, company, "ecd.txt");
        EXPECT_GT(fromFile.count("|I250|"), 100);
        EXPECT_TRUE(fromFile == ecd(server, company, "ecd-pg.txt")) << company;
    }
    // recorded on the server, the period is delivered there
    ecd(server, 6, "ecd-6.txt", {"--record"});
    const Outcome again = livros({"ecd", "--db", server, "--company", "6", "--from", "01/01/2025", "--to", "31/12/2025",
                                  "--out", dir->filePath("de-novo.txt")});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QString::fromUtf8("Diário Geral digital (ECD) nº 2"))) << again.err.toStdString();
    // the delivery goes again: the volumes of the tests below start from the demo's data
    EXPECT_EQ(livros({"sql", "--db", server, "DELETE FROM LIVROS.LIVRO_ENTREGUE WHERE LIVRO = 'ECD'"}).code, 0);
}

TEST_F(ServerBackendTest, TheFilingTablesAndTheClosingAreTheSameOnTheServer)
{
    const auto rows = [](const QString& database, const QString& sql) {
        const Outcome r = livros({"sql", "--db", database, sql});
        EXPECT_EQ(r.code, 0) << sql.toStdString() << ": " << r.err.toStdString();
        return r.out;
    };
    const QStringList tables{
        "SELECT * FROM LIVROS.EMPRESA_REGISTRO ORDER BY CODIGO_EMPRESA",
        "SELECT * FROM LIVROS.NATUREZA_CONTA ORDER BY CODIGO_EMPRESA, CLASSIFICACAO",
        "SELECT * FROM LIVROS.ESPECIE_LANCAMENTO ORDER BY ID_LANCAMENTO_CONTABIL",
        "SELECT * FROM LIVROS.SIGNATARIO ORDER BY ID_SIGNATARIO",
        "SELECT * FROM LIVROS.LINHA_DEMONSTRACAO ORDER BY CODIGO_EMPRESA, DEMONSTRACAO, ORDEM",
        "SELECT * FROM LIVROS.LINHA_DEMONSTRACAO_CONTA ORDER BY CODIGO_EMPRESA, PREFIXO_CLASSIFICACAO",
    };
    for (const QString& sql : tables) {
        const QString fromFile = rows(file, sql);
        EXPECT_GT(fromFile.count('\n'), 1) << sql.toStdString();
        EXPECT_EQ(fromFile, rows(server, sql)) << sql.toStdString();
    }

    // the closing undone and written again by the command on the server gives the same books
    const QStringList january{"ledger", "--summary", "--from", "01/01/2026", "--to", "31/01/2026"};
    const QByteArray fromFile = book(file, january, "janeiro.csv");
    const QStringList closing{"encerramento", "--db", server, "--company", "1", "--year", "2025"};
    Outcome r = livros(closing);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("já foi encerrado"))) << r.err.toStdString();
    r = livros(closing + QStringList{"--undo"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_NE(book(server, january, "janeiro.csv"), fromFile);
    r = livros(closing);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(book(server, january, "janeiro.csv"), fromFile);
}

TEST_F(ServerBackendTest, AVolumeClosedWithItsTermsIsTheSameOnTheServer)
{
    static const QRegularExpression printedAt("Emissão:(\\n[^|\\n]*\\|)? ?[0-9/: ]+");
    const QStringList run{"journal",           "--from",  "01/12/2025",  "--to", "31/12/2025", "--numbering",
                          "--write-numbering", "--terms", "--close-book"};
    QString dumps[2];
    QString delivered[2];
    const QString databases[2] = {file, server};
    for (int i = 0; i < 2; ++i) {
        dumps[i] = QString::fromUtf8(book(databases[i], run, "fechado.txt")).replace(printedAt, "Emissão:");
        delivered[i] =
            livros({"sql", "--db", databases[i],
                    "SELECT LIVRO, NUMERO_LIVRO, DATA_INICIAL, DATA_FINAL, USUARIO FROM LIVROS.LIVRO_ENTREGUE"})
                .out;
    }
    EXPECT_TRUE(dumps[0].contains("TERMO DE ENCERRAMENTO"));
    EXPECT_TRUE(dumps[0] == dumps[1]);
    EXPECT_EQ(delivered[0], delivered[1]);
    EXPECT_TRUE(delivered[0].contains("DIARIO\t5\t01/01/2025\t31/12/2025\tANA")) << delivered[0].toStdString();
}

// The page numbers a page dump prints after "Página:".
QSet<int> printedPages(const QString& dump)
{
    QSet<int> pages;
    const QStringList lines = dump.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].endsWith("|Página:")) pages.insert(lines[i + 1].section('|', 1).toInt());
    return pages;
}

// An office's own login on the network port, its password in a pass file and never in the
// URI, with the privileges the module's roles script grants: the books read as the owner's,
// a numbered book moves the counters, and nothing else of the suite's data may be changed.
TEST_F(ServerBackendTest, AnOfficeLoginWithItsPasswordInAPassFile)
{
    server::testing::ThrowawayPostgres& pg = server::testing::ThrowawayPostgres::instance();
    QFile roles(QString(LIVROS_SOURCE_DIR) + "/server/pg/sql/papeis.sql");
    ASSERT_TRUE(roles.open(QIODevice::ReadOnly));
    pg.admin(server, QString::fromUtf8(roles.readAll()));
    pg.admin(server, "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'carla_escritorio') THEN "
                     "CREATE ROLE carla_escritorio LOGIN PASSWORD 'Senha-de-Teste-7' IN ROLE livros_usuario; "
                     "END IF; END $$");
    const QString database = QRegularExpression("postgresql:///(\\w+)").match(server).captured(1);
    const QString office =
        QString("postgresql://carla_escritorio@127.0.0.1:%1/%2?sslmode=prefer").arg(pg.port()).arg(database);
    const QString passFile = dir->filePath("pgpass");
    {
        QFile f(passFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("127.0.0.1:%1:%2:carla_escritorio:Senha-de-Teste-7\n").arg(pg.port()).arg(database).toUtf8());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); // libpq ignores a file others can read
    }
    QProcessEnvironment withPassFile = QProcessEnvironment::systemEnvironment();
    withPassFile.insert("PGPASSFILE", passFile);
    const QStringList march{"--company", "1", "--from", "01/03/2025", "--to", "31/03/2025", "--branches", "0,1,2,4"};

    const Outcome read = livros(
        QStringList{"journal", "--db", office, "--user", "ANA", "--csv", dir->filePath("c.csv")} + march, withPassFile);
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    EXPECT_EQ(contents(dir->filePath("c.csv")), book(server, QStringList{"journal"} + march.mid(2, 4), "o.csv"));
    const Outcome numbered = livros(
        QStringList{"ledger", "--db", office, "--numbering", "--write-numbering", "--dump", dir->filePath("n.txt")}
            + march,
        withPassFile);
    ASSERT_EQ(numbered.code, 0) << numbered.err.toStdString();
    const QSet<int> pages = printedPages(QString::fromUtf8(contents(dir->filePath("n.txt"))));
    ASSERT_FALSE(pages.isEmpty());
    const Outcome last =
        livros({"sql", "--db", office,
                "SELECT ULTIMA_PAGINA_RAZAO FROM VORTA_FIS.CONFIGURACAO_EXERCICIO WHERE CODIGO_EMPRESA = 1 "
                "AND DATA_INICIO <= TO_DATE('01/03/2025') AND DATA_FINAL >= TO_DATE('01/03/2025')"},
               withPassFile);
    EXPECT_EQ(last.out.split('\n').value(1).toInt(), *std::max_element(pages.begin(), pages.end()))
        << last.err.toStdString();
    // what no user may change: the entries, the delivered volumes, the fiscal year but its counters
    for (const char* change : {"DELETE FROM VORTA_FIS.LANCAMENTO_CONTABIL", "DELETE FROM LIVROS.LIVRO_ENTREGUE",
                               "UPDATE VORTA_FIS.CONFIGURACAO_EXERCICIO SET DATA_INICIO = DATA_INICIO"}) {
        const Outcome refused = livros({"sql", "--db", office, change}, withPassFile);
        EXPECT_EQ(refused.code, 1) << change;
        EXPECT_TRUE(refused.err.contains("permission denied")) << change << ": " << refused.err.toStdString();
    }

    // without the pass file: refused, saying what is missing, and no book
    QProcessEnvironment without = QProcessEnvironment::systemEnvironment();
    without.insert("PGPASSFILE", dir->filePath("nenhum"));
    const Outcome refused =
        livros(QStringList{"journal", "--db", office, "--csv", dir->filePath("r.csv")} + march, without);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QString::fromUtf8("o servidor pede uma senha, e nenhuma foi informada")))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir->filePath("r.csv")));
}

TEST_F(ServerBackendTest, TwoUsersPrintingAtOnceNeverShareAPageNumber)
{
    // one book without a page limit, so that its page numbers run on
    const Outcome unlimited =
        livros({"sql", "--db", server, "UPDATE VORTA_FIS.CONFIGURACAO_EXERCICIO SET PAGINA_RAZAO = 0"});
    ASSERT_EQ(unlimited.code, 0) << unlimited.err.toStdString();
    QSet<int> used;
    int kept = 0;
    for (int round = 0; round < 3; ++round) {
        QProcess users[2];
        QString dumps[2];
        for (int u = 0; u < 2; ++u) {
            dumps[u] = dir->filePath(QString("livro-%1-%2.txt").arg(round).arg(u));
            users[u].start(LIVROS_EXECUTABLE, {"ledger", "--db", server, "--user", u ? "BRUNO" : "ANA", "--company",
                                               "1", "--from", "01/01/2025", "--to", "31/03/2025", "--branches",
                                               "0,1,2,4", "--numbering", "--write-numbering", "--dump", dumps[u]});
        }
        for (int u = 0; u < 2; ++u) {
            ASSERT_TRUE(users[u].waitForFinished(60000));
            const QString err = QString::fromUtf8(users[u].readAllStandardError());
            if (users[u].exitCode() != 0) {
                // the later one is refused and keeps no book
                EXPECT_TRUE(err.contains("Outra impressão deste livro gravou a numeração")) << err.toStdString();
                EXPECT_FALSE(QFile::exists(dumps[u]));
                continue;
            }
            const QSet<int> pages = printedPages(QString::fromUtf8(contents(dumps[u])));
            ASSERT_FALSE(pages.isEmpty());
            EXPECT_FALSE(pages.intersects(used)) << "round " << round << " user " << u;
            used.unite(pages);
            ++kept;
        }
    }
    EXPECT_GE(kept, 3); // each round keeps at least one book
    // the stored last page is the last page of the books kept
    const Outcome stored = livros({"sql", "--db", server,
                                   "SELECT ULTIMA_PAGINA_RAZAO FROM VORTA_FIS.CONFIGURACAO_EXERCICIO "
                                   "WHERE CODIGO_EMPRESA = 1 AND DATA_INICIO <= TO_DATE('01/01/2025') "
                                   "AND DATA_FINAL >= TO_DATE('01/01/2025')"});
    ASSERT_EQ(stored.code, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.out.split('\n').value(1).toInt(), *std::max_element(used.begin(), used.end()));
}

} // namespace

namespace {

// The server stopped at once in the middle of a numbered book: the book fails with a message
// that says why, the previous file and the counters stay as they were, and once the server is
// back the next book works without restarting anything.
TEST(ServerFault, AServerStoppedMidBookLeavesThePreviousFileAndTheCounters)
{
    server::testing::ThrowawayPostgres& pg = server::testing::ThrowawayPostgres::instance();
    const QString server = pg.freshDatabase();
    ASSERT_EQ(livros({"demo-db", server}).code, 0);
    QTemporaryDir dir;
    const QString book = dir.filePath("diario.pdf");
    {
        QFile previous(book);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("the previous book");
    }
    const auto counters = [&] {
        return livros({"sql", "--db", server,
                       "SELECT NUMERO_LIVRO || '/' || ULTIMA_PAGINA FROM VORTA_FIS.CONFIGURACAO_EXERCICIO "
                       "WHERE CODIGO_EMPRESA = 1 ORDER BY DATA_INICIO"})
            .out;
    };
    const QString before = counters();
    const QStringList print{"journal",           "--db",  server,       "--company",  "1",       "--from",
                            "01/01/2025",        "--to",  "31/12/2026", "--branches", "0,1,2,4", "--numbering",
                            "--write-numbering", "--pdf", book};
    QProcess p;
    p.start(LIVROS_EXECUTABLE, print);
    ASSERT_TRUE(p.waitForStarted());
    bool writing = false; // its pages under way: the temporary file is there and growing
    for (int i = 0; i < 3000 && !writing && p.state() == QProcess::Running; ++i) {
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden))
            writing = writing || (f.fileName().startsWith(".diario.pdf") && f.size() > 100000);
        if (!writing) QThread::msleep(2);
    }
    if (!writing) {
        p.waitForFinished(60000);
        GTEST_SKIP() << "the book was done before the server could be stopped";
    }
    pg.stopAtOnce();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    pg.start();
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(err.contains(QString::fromUtf8("A conexão com o servidor caiu"))) << err.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"diario.pdf"});
    QFile previous(book);
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), "the previous book");
    previous.close();
    EXPECT_EQ(counters(), before);

    // the next book, the server back, with nothing restarted
    const Outcome again =
        livros({"journal", "--db", server, "--company", "1", "--from", "01/11/2026", "--to", "30/11/2026", "--branches",
                "0,1,2,4", "--numbering", "--write-numbering", "--pdf", book});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_NE(counters(), before);
}

} // namespace
