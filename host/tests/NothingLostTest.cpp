// Nothing lost: the database, the written books and the official page counters, with faults
// and two users at once on one database file.

#include "forms/testing/RecordingOutput.h"
#include "frame/DataModule.h"
#include "frame/Failure.h"
#include "frame/ModalUi.h"
#include "host/tests/RunLivros.h"
#include "host/tests/SuiteFileTest.h"
#include "ledger/LedgerBook.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/testing/SmallSuite.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using host::testing::livros;
using host::testing::Outcome;

QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : "";
}

int printedPages(const QString& err)
{
    const qsizetype at = err.lastIndexOf(QString::fromUtf8("Páginas: "));
    return at < 0 ? 0 : err.mid(at + 9).section('\n', 0, 0).trimmed().toInt();
}

class NothingLostTest : public host::testing::SuiteFileTest
{
protected:
    QStringList january() const
    {
        return {"ledger", "--db",       path,         "--company", "1",       "--from", "01/01/2025",
                "--to",   "31/01/2025", "--branches", "0,1,2",     "--range", "0:9999"};
    }
    QStringList numbered() const
    {
        return january() << "--numbering"
                         << "--write-numbering";
    }
    // numbered() as the window's run takes it
    static ledger::LedgerRequest numberedRequest()
    {
        ledger::LedgerRequest r;
        r.company = 1, r.from = QDate(2025, 1, 1), r.to = QDate(2025, 1, 31), r.branchText = "0\n1\n2";
        r.accountTo = 9999, r.numbering = r.writeNumbering = true;
        return r;
    }
    int storedLastPage()
    {
        sqlite3* db = server::openSession(path);
        const int page = server::testing::scalar(db, "SELECT ULTIMA_PAGINA_RAZAO FROM VORTA_FIS_CONFIGURACAO_EXERCICIO "
                                                     "WHERE CODIGO_EMPRESA = 1 AND DATA_INICIO <= '2025-01-31 00:00:00'"
                                                     " AND DATA_FINAL >= '2025-01-31 00:00:00'")
                             .toInt();
        server::closeSession(db);
        return page;
    }
    // livros with the file-size limit of a nearly full disk: writes past it fail
    Outcome onAFullDisk(const QStringList& args, int kilobytes)
    {
        QProcess p;
        QStringList quoted;
        for (const QString& a : args) quoted << "'" + a + "'";
        p.start("bash", {"-c", QString("trap '' XFSZ; ulimit -f %1; exec '%2' %3")
                                   .arg(kilobytes)
                                   .arg(LIVROS_EXECUTABLE, quoted.join(' '))});
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QStringList filesBeside() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

// A save dialog shown over the database's folder lists the database and its log files. The
// connection keeps its locks all the same: another user's look does not take the database for
// unused and delete its log, so this connection's write-back and another user's write both stay.
TEST_F(NothingLostTest, AFileDialogOverTheDatabasesFolderLeavesTheConnectionItsLocks)
{
    sqlite3* db = server::openSession(path);
    server::testing::scalar(db, "SELECT COUNT(*) FROM VORTA_FIS_EMPRESA"); // the log in use, as a window's
    ASSERT_TRUE(QFile::exists(path + "-shm"));
    // the dialog lists the folder until its icons are painted, then the user cancels
    QTimer::singleShot(1500, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w)) d->reject();
    });
    frame::DesktopModalUi().saveFileName(nullptr, dir.filePath("razao.csv"), "csv");

    ASSERT_EQ(livros({"sql", "--db", path, "SELECT COUNT(*) FROM VORTA_FIS.EMPRESA"}).code, 0); // another user looks
    server::exec(db, "UPDATE VORTA_FIS_CONFIGURACAO_EXERCICIO SET ULTIMA_PAGINA_RAZAO = 294");  // the write-back
    const Outcome other =
        livros({"sql", "--db", path, "UPDATE VORTA_FIS.CONFIGURACAO_EXERCICIO SET PAGINA_RAZAO = 77"});
    ASSERT_EQ(other.code, 0) << other.err.toStdString();
    server::closeSession(db);

    sqlite3* again = server::openSession(path);
    EXPECT_EQ(server::testing::scalar(again, "SELECT GROUP_CONCAT(PAGINA_RAZAO || '/' || ULTIMA_PAGINA_RAZAO) FROM "
                                             "VORTA_FIS_CONFIGURACAO_EXERCICIO"),
              "77/294");
    server::closeSession(again);
}

// Another user who may read the database but not change it leaves no log files of its own
// beside it, whether or not the owner has it open: the owner's next numbered print works.
TEST_F(NothingLostTest, AReaderWhoCannotWriteLeavesNoLogFilesOfItsOwn)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to read as another user";
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)); // a folder anyone may write
    const auto readAsNobody = [&] {
        const Outcome r = livros({"sql", "--db", path, "SELECT COUNT(*) FROM VORTA_FIS.EMPRESA"});
        QProcess p;
        p.start("runuser", {"-u", "nobody", "--", LIVROS_EXECUTABLE, "sql", "--db", path,
                            "SELECT COUNT(*) FROM VORTA_FIS.EMPRESA"});
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), r.out);
        for (const char* log : {"-wal", "-shm"})
            if (QFile::exists(path + log)) EXPECT_EQ(QFileInfo(path + log).ownerId(), 0u) << log;
    };
    readAsNobody();                             // nobody has the file open
    sqlite3* owner = server::openSession(path); // the owner has it open, with its log
    server::exec(owner, "UPDATE VORTA_FIS_EMPRESA SET RAZAO_SOCIAL = RAZAO_SOCIAL");
    readAsNobody();
    server::closeSession(owner);
    const Outcome printed = livros(numbered() << "--pdf" << dir.filePath("razao.pdf"));
    EXPECT_EQ(printed.code, 0) << printed.err.toStdString();
}

TEST_F(NothingLostTest, AnOutputThatIsTheDatabaseIsRefusedAndTheDatabaseStays)
{
    QFile::link(path, dir.filePath("atalho.db"));
    const QByteArray before = digest(path);
    const QString wal = path + "-wal";
    for (const QStringList& output : {QStringList{"--csv", path}, QStringList{"--pdf", dir.path() + "/./suite.db"},
                                      QStringList{"--dump", wal}, QStringList{"--pdf", dir.filePath("atalho.db")}}) {
        SCOPED_TRACE(output.join(' ').toStdString());
        const Outcome r = livros(january() + output);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8("é o próprio banco de dados"))) << r.err.toStdString();
        EXPECT_EQ(digest(path), before);
    }
}

TEST_F(NothingLostTest, AFullDiskLeavesThePreviousBookAndTheCountersAsTheyWere)
{
    // a year of the demo database: a book far larger than the room left
    path = dir.filePath("demo.db");
    ASSERT_EQ(livros({"demo-db", path, "--items", "3000"}).code, 0);
    // a book without a size, so that its pages follow the last one stored
    ASSERT_EQ(livros({"sql", "--db", path, "UPDATE VORTA_FIS.CONFIGURACAO_EXERCICIO SET PAGINA_RAZAO = 0"}).code, 0);
    QStringList year = numbered();
    year[6] = "01/01/2025", year[8] = "31/12/2025", year[10] = "0,1,2,4", year[12] = "0:999999999";
    const int lastPage = storedLastPage();
    const QString book = dir.filePath("razao.out");
    for (const char* output : {"--pdf", "--dump", "--csv"}) { // the export written as its rows are read
        SCOPED_TRACE(output);
        QFile previous(book);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("the book printed yesterday");
        previous.close();
        const QStringList before = filesBeside();
        const Outcome r = onAFullDisk(QStringList(year) << output << book, 64);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8("Não foi possível gravar o arquivo"))) << r.err.toStdString();
        EXPECT_EQ(digest(book), QCryptographicHash::hash("the book printed yesterday", QCryptographicHash::Sha256));
        EXPECT_EQ(storedLastPage(), lastPage);
        EXPECT_EQ(filesBeside(), before); // no temporary left behind
    }
    // with room, the book takes its place and its pages are stored
    const Outcome r = livros(QStringList(year) << "--pdf" << book);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_GT(QFileInfo(book).size(), 64 * 1024);
    EXPECT_EQ(storedLastPage(), lastPage + printedPages(r.err));
}

// The disk filling during the very last writes of a file: at every size of room from 17 KiB
// short of the file's end up to its end, the file fails whole and the counters stay. (The file's
// size is known to a few hundred bytes: the print time's digits choose the glyphs the PDF
// embeds, and the numbered book prints its page numbers; the room right at the end is left out.)
TEST_F(NothingLostTest, ADiskThatFillsAtTheFilesEndFailsTheFileWhole)
{
    const int lastPage = storedLastPage();
    // another user keeps the database open: its log files are there, at their size, so that
    // the little room given fails the book's file, not the database's
    sqlite3* holder = server::openSession(path);
    server::testing::scalar(holder, "SELECT COUNT(*) FROM VORTA_FIS_EMPRESA");
    const QString book = dir.filePath("livro.out");
    for (const char* output : {"--pdf", "--dump", "--csv"}) {
        SCOPED_TRACE(output);
        const Outcome whole = livros(january() << "--numbering" << output << book); // its size, nothing stored
        ASSERT_EQ(whole.code, 0) << whole.err.toStdString();
        const qint64 size = QFileInfo(book).size();
        QFile previous(book);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("the book printed yesterday");
        previous.close();
        const QByteArray yesterday = digest(book);
        const int blocks = int((size + 1023) / 1024); // ulimit -f counts KiB
        for (int room = std::max(0, blocks - 17); room < blocks - 1; ++room) {
            SCOPED_TRACE(room);
            const Outcome r = onAFullDisk(numbered() << output << book, room);
            EXPECT_EQ(r.code, 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QString::fromUtf8("Não foi possível gravar o arquivo"))) << r.err.toStdString();
            EXPECT_EQ(digest(book), yesterday);
            EXPECT_EQ(storedLastPage(), lastPage);
        }
        const Outcome fits = onAFullDisk(january() << output << book, blocks + 1);
        EXPECT_EQ(fits.code, 0) << fits.err.toStdString();
        EXPECT_NEAR(double(QFileInfo(book).size()), double(size), 512);
    }
    server::closeSession(holder);
}

// A device or a named pipe is written in place (replaced by a file, it would be taken from
// whoever reads it), and "-" is standard output.
TEST_F(NothingLostTest, ADeviceAPipeOrStandardOutputIsWrittenInPlace)
{
    const QString pipe = dir.filePath("tubo");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QProcess reader;
    reader.start("cat", {pipe});
    ASSERT_TRUE(reader.waitForStarted());
    const Outcome piped = livros(january() << "--csv" << pipe);
    ASSERT_EQ(piped.code, 0) << piped.err.toStdString();
    ASSERT_TRUE(reader.waitForFinished(60000));
    const QByteArray csv = reader.readAllStandardOutput();
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBFOrigem;Data;"));
    QFileInfo stillAPipe(pipe);
    EXPECT_FALSE(stillAPipe.isFile());

    const Outcome standard = livros(january() << "--csv"
                                              << "-");
    ASSERT_EQ(standard.code, 0) << standard.err.toStdString();
    EXPECT_EQ(standard.out.toUtf8(),
              csv.mid(3)); // the rows alone (read without their mark): what is said goes to standard error

    if (geteuid() == 0) { // a device of one's own, as root may make one
        const QString null = dir.filePath("nulo");
        ASSERT_EQ(mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        for (const char* output : {"--csv", "--pdf", "--dump"}) {
            const Outcome r = livros(january() << output << null);
            EXPECT_EQ(r.code, 0) << output << r.err.toStdString();
            EXPECT_FALSE(QFileInfo(null).isFile()) << output;
        }
    }
}

// A name whose bytes are no UTF-8 text would be read with replacement characters and name
// another file: it is refused, and nothing is written under any name.
TEST_F(NothingLostTest, ANameThatIsNotUtf8IsRefusedNotChanged)
{
    const QStringList before = filesBeside();
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start("bash", {"-c", QString("exec '%1' ledger --db '%2' --company 1 --from 01/01/2025 --to 31/01/2025 "
                                   "--branches 0 --csv $'\\xff\\xfe-x.csv'")
                               .arg(LIVROS_EXECUTABLE, path)});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("não é texto UTF-8"));
    EXPECT_EQ(filesBeside(), before);
}

// The counters are stored before the book takes its place: a book that then cannot take it
// leaves its pages unused, said to the user, and never a book in place with unrecorded pages.
TEST_F(NothingLostTest, ABookThatCannotTakeItsPlaceAfterItsCountersLeavesAGap)
{
    const int lastPage = storedLastPage();
    struct PlaceFails : forms::testing::RecordingOutput
    {
        int discarded = 0;
        void keep() override { throw frame::Failure("o disco foi desmontado"); }
        void discard() override { ++discarded; }
    } out;
    out.printAnswer = true;
    sqlite3* db = server::openSession(path);
    server::exec(db, "SELECT VORTA_SET_NLS_PARAMETERS()");
    int printed = 0;
    {
        frame::TDataModule_Library module;
        module.adopt(db);
        ledger::LedgerBook book(module.Database1);
        ASSERT_TRUE(book.selectCompany(1));
        EXPECT_THROW(book.run(numberedRequest(), ledger::LedgerRequest::Output::Print, out), frame::Abort);
        printed = int(out.pages.size());
        module.Database1.close();
    }
    server::closeSession(db);
    ASSERT_EQ(out.refusals.size(), 1);
    EXPECT_TRUE(out.refusals[0].startsWith(QString::fromUtf8("A numeração do livro foi gravada")))
        << out.refusals[0].toStdString();
    EXPECT_TRUE(out.refusals[0].contains("o disco foi desmontado"));
    EXPECT_EQ(out.discarded, 1);
    EXPECT_EQ(storedLastPage(), lastPage + printed); // the pages are used: the next print goes on after them
}

TEST_F(NothingLostTest, TwoPrintsAtOnceNeverShareAPageNumber)
{
    const int lastPage = storedLastPage();
    QProcess a, b;
    const QString pdfA = dir.filePath("a.pdf"), pdfB = dir.filePath("b.pdf");
    a.start(LIVROS_EXECUTABLE, numbered() << "--pdf" << pdfA);
    b.start(LIVROS_EXECUTABLE, numbered() << "--pdf" << pdfB);
    ASSERT_TRUE(a.waitForFinished(60000) && b.waitForFinished(60000));
    int kept = 0;
    for (auto [process, pdf] : {std::pair{&a, pdfA}, std::pair{&b, pdfB}}) {
        const QString err = QString::fromUtf8(process->readAllStandardError());
        if (process->exitCode() == 0) {
            kept += printedPages(err);
            EXPECT_TRUE(QFile::exists(pdf));
        } else {
            EXPECT_EQ(process->exitCode(), 1);
            EXPECT_TRUE(err.contains(QString::fromUtf8("Outra impressão deste livro"))) << err.toStdString();
            EXPECT_FALSE(QFile::exists(pdf)); // a book whose numbers another took is not kept
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_EQ(storedLastPage(), lastPage + kept);
}

TEST_F(NothingLostTest, APrintThatAnotherOvertookIsDiscardedAndTheOthersPagesStay)
{
    // A reads the counters and prints; meanwhile B prints the same book and stores its pages
    const int lastPage = storedLastPage();
    sqlite3* db = server::openSession(path);
    server::exec(db, "SELECT VORTA_SET_NLS_PARAMETERS()");
    Outcome other{};
    struct Overtaken : forms::testing::RecordingOutput
    {
        std::function<void()> whilePrinting;
        int discarded = 0;
        int print(report::Report& layout) override
        {
            const int pages = RecordingOutput::print(layout);
            whilePrinting();
            return pages;
        }
        void discard() override { ++discarded; }
    } out;
    out.printAnswer = true;
    out.whilePrinting = [&] { other = livros(numbered() << "--dump" << dir.filePath("b.txt")); };
    {
        frame::TDataModule_Library module;
        module.adopt(db);
        ledger::LedgerBook book(module.Database1);
        ASSERT_TRUE(book.selectCompany(1));
        const ledger::LedgerRequest r = numberedRequest();
        EXPECT_THROW(book.run(r, ledger::LedgerRequest::Output::Print, out), frame::Abort);
        module.Database1.close();
    }
    server::closeSession(db);
    ASSERT_EQ(other.code, 0) << other.err.toStdString();
    ASSERT_EQ(out.refusals.size(), 1);
    EXPECT_TRUE(out.refusals[0].startsWith(QString::fromUtf8("Outra impressão deste livro")));
    EXPECT_EQ(out.discarded, 1);
    EXPECT_EQ(storedLastPage(), lastPage + printedPages(other.err)); // B's pages, not overwritten by A
}

TEST_F(NothingLostTest, ALockedOrReadOnlyDatabaseIsSaidBeforeAPageIsPrinted)
{
    sqlite3* holder = server::openSession(path);
    server::exec(holder, "BEGIN IMMEDIATE"); // another user writing
    struct Case
    {
        bool readOnly;
        const char* said;
    };
    for (const Case c : {Case{false, "bloqueado"}, Case{true, "somente para leitura"}}) {
        SCOPED_TRACE(c.said);
        if (c.readOnly) server::exec(holder, "ROLLBACK");
        server::SessionOptions options;
        options.readOnly = c.readOnly;
        sqlite3* db = server::openSession(path, options);
        sqlite3_busy_timeout(db, 100);
        server::exec(db, "SELECT VORTA_SET_NLS_PARAMETERS()");
        forms::testing::RecordingOutput out;
        out.printAnswer = true;
        {
            frame::TDataModule_Library module;
            module.adopt(db);
            ledger::LedgerBook book(module.Database1);
            ASSERT_TRUE(book.selectCompany(1));
            const ledger::LedgerRequest r = numberedRequest();
            EXPECT_THROW(book.run(r, ledger::LedgerRequest::Output::Print, out), frame::Abort);
            EXPECT_EQ(out.prints, 0);
            ASSERT_EQ(out.refusals.size(), 1);
            EXPECT_TRUE(out.refusals[0].contains(QString::fromUtf8(c.said))) << out.refusals[0].toStdString();
            // what needs no writing still works
            book.run(r, ledger::LedgerRequest::Output::Export, out);
            EXPECT_GT(out.rows.size(), 1);
            module.Database1.close();
        }
        server::closeSession(db);
    }
    server::closeSession(holder);
}

TEST_F(NothingLostTest, FilesThatAreNoSuiteDatabaseAreLeftByteForByte)
{
    const QString foreign = dir.filePath("outro.db"), empty = dir.filePath("vazio.db");
    sqlite3* db = nullptr;
    sqlite3_open(foreign.toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile(empty).open(QIODevice::WriteOnly);
    for (const QString& file : {foreign, empty}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = digest(file);
        QStringList args = january();
        args[2] = file;
        const Outcome r = livros(args << "--csv" << dir.filePath("x.csv"));
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8("não é um banco de dados da suíte"))) << r.err.toStdString();
        EXPECT_EQ(digest(file), before);
        EXPECT_FALSE(QFile::exists(file + "-wal"));
    }
}

TEST_F(NothingLostTest, BooksAndDemoDatabasesWriteThroughLinksAndReplaceOnlyWhenWhole)
{
    // a link names the file to write; it stays a link
    const QString real = dir.filePath("livro.pdf"), link = dir.filePath("atalho.pdf");
    QFile(real).open(QIODevice::WriteOnly);
    QFile::link(real, link);
    ASSERT_EQ(livros(january() << "--pdf" << link).code, 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_GT(QFileInfo(real).size(), 1000);

    // demo-db: an empty path is refused; a full disk leaves the previous database whole
    EXPECT_EQ(livros({"demo-db", ""}).code, 2);
    const QByteArray before = digest(path);
    const QStringList files = filesBeside();
    QProcess p;
    p.start("bash",
            {"-c",
             QString("trap '' XFSZ; ulimit -f 64; exec '%1' demo-db '%2' --items 20000").arg(LIVROS_EXECUTABLE, path)});
    p.waitForFinished(120000);
    EXPECT_EQ(p.exitCode(), 1) << p.readAllStandardError().toStdString();
    EXPECT_EQ(digest(path), before);
    EXPECT_EQ(filesBeside(), files);
}

} // namespace

namespace {

// Stopped by a signal half-way, a book leaves the previous file as it was and nothing of its own.
TEST(StoppedBook, ASignalLeavesThePreviousFileAndNoTemporaryOne)
{
    QTemporaryDir dir;
    const QString demo = dir.filePath("demo.db");
    ASSERT_EQ(livros({"demo-db", demo}).code, 0);
    const QString out = dir.filePath("livros");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString book = out + "/diario.pdf";
    {
        QFile previous(book);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("the previous book");
    }
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        QProcess p;
        p.start(LIVROS_EXECUTABLE, {"journal", "--db", demo, "--company", "1", "--from", "01/01/2025", "--to",
                                    "31/12/2026", "--branches", "0,1,2,4", "--pdf", book});
        ASSERT_TRUE(p.waitForStarted());
        // stopped once its temporary file is there, writing
        bool writing = false;
        for (int i = 0; i < 2000 && !writing && p.state() == QProcess::Running; ++i) {
            writing = QDir(out).entryList(QDir::Files | QDir::Hidden).size() > 1;
            if (!writing) QThread::msleep(2);
        }
        if (!writing) GTEST_SKIP() << "the book was written before it could be stopped";
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"diario.pdf"});
        QFile previous(book);
        ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
        EXPECT_EQ(previous.readAll(), "the previous book");
    }
}

} // namespace
