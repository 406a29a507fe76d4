// The balances of the exported ledger on the demo database: what a ledger carries out of a
// period is what the next period's ledger brings forward, for every kind of break.

#include "frame/DataModule.h"
#include "ledger/LedgerBook.h"
#include "ledger/tests/LedgerTestSupport.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/demo/DemoData.h"

#include "report/PdfDevice.h"
#include "report/Producer.h"

#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ledger;
using ledger::testing::cents;
using ledger::testing::RecordingOutput;

namespace {

// The demo database is written once per suite and only read through; each test opens its own
// session, module and book on it, so no request state passes from one test to the next.
class LedgerBalanceTest : public ::testing::Test
{
protected:
    // A pointer, so that the directory is made in SetUpTestSuite and removed, with the database
    // and the PDF written into it, when TearDownTestSuite deletes it.
    static QTemporaryDir* dir;
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        server::demo::DemoOptions options;
        options.items = 20000;
        server::demo::writeDemoDatabase(dir->filePath("demo.db"), options);
    }
    static void TearDownTestSuite() { delete dir; }

    sqlite3* db = nullptr;
    frame::TDataModule_Library module;
    std::unique_ptr<LedgerBook> book;

    void SetUp() override
    {
        db = server::openSession(dir->filePath("demo.db"));
        server::exec(db, "SELECT VORTA_SET_NLS_PARAMETERS()"); // as the suite's host leaves it
        module.adopt(db);
        book = std::make_unique<LedgerBook>(module.Database1);
        ASSERT_TRUE(book->selectCompany(1));
    }
    void TearDown() override
    {
        // Teardown runs against the order of SetUp: the book was built on module.Database1 and
        // goes first, then the module lets go of the handle it adopted, and only then is the
        // session closed.
        book.reset();
        module.Database1.close();
        server::closeSession(db);
    }

    // A summary request over the widest ranges, so that no account, object or analytical code up
    // to 1e12 drops out. The kind is the plain index cast to Kind, in the order of the kinds
    // arrays below: 0 account, 1 cost object, 2 analytical code, 3 classification. Tests that want
    // single lines switch groupAll off afterwards.
    static LedgerRequest period(QDate from, QDate to, int kind)
    {
        LedgerRequest r;
        r.company = 1;
        r.from = from;
        r.to = to;
        r.branchText = "0\n1\n2\n4";
        r.kind = Kind(kind);
        r.accountTo = r.objectTo = r.analyticTo = 1e12;
        r.origin = 1; // customers
        r.classificationFrom = "0";
        r.classificationTo = "9999999999999999";
        r.order = 0;
        r.groupAll = true;
        return r;
    }

    // Both amounts are whole cents with debit positive, so the tests can compare them exactly.
    struct Group
    {
        long long broughtForward, closing;
    };
    // The summary export by group caption.
    QMap<QString, Group> summary(const LedgerRequest& r)
    {
        RecordingOutput out;
        book->run(r, LedgerRequest::Output::Export, out);
        QMap<QString, Group> groups;
        // Starts at 1 because row 0 holds the column captions.
        for (qsizetype i = 1; i < out.rows.size(); ++i) {
            const QStringList& row = out.rows[i];
            const long long closing = cents(row[4]);
            // The balance brought forward is worked back from the row: closing less debits plus
            // credits. A closing of 1.050,00 after 100,00 debit and 50,00 credit gives 105000 -
            // (10000 - 5000) = 100000 cents.
            groups.insert(row[0], {closing - (cents(row[2]) - cents(row[3])), closing});
        }
        return groups;
    }
};

QTemporaryDir* LedgerBalanceTest::dir = nullptr;

TEST_F(LedgerBalanceTest, ClosingBalanceIsTheNextPeriodsBalanceBroughtForward)
{
    const char* const kinds[] = {"account", "cost object", "analytical code", "classification"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kinds[kind]);
        const QMap<QString, Group> june = summary(period(QDate(2026, 6, 1), QDate(2026, 6, 30), kind));
        const QMap<QString, Group> july = summary(period(QDate(2026, 7, 1), QDate(2026, 7, 31), kind));
        ASSERT_GT(june.size(), 3);
        int carried = 0;
        for (auto g = june.begin(); g != june.end(); ++g) {
            // Checked before the lookup because the const map would answer a missing key with a
            // zeroed Group, and a group lost in July would then pass whenever it closed June at
            // zero.
            ASSERT_TRUE(july.contains(g.key())) << qPrintable(g.key());
            EXPECT_EQ(july[g.key()].broughtForward, g->closing) << qPrintable(g.key());
            // Counts the groups that enter June with a balance; without one, the periods before
            // June would go untested.
            carried += g->broughtForward != 0;
        }
        EXPECT_GT(carried, 0) << "some group brings a balance into June";
    }
}

TEST_F(LedgerBalanceTest, ClosingBalanceDoesNotDependOnThePeriodsFirstDay)
{
    // every account of company 1, periods starting before, on and after the opening balances'
    // day, ending on one day
    QMap<QString, Group> first;
    for (const QDate& start : {QDate(2024, 12, 1), QDate(2024, 12, 31), QDate(2025, 1, 1), QDate(2025, 3, 17)}) {
        SCOPED_TRACE(start.toString("dd/MM/yyyy").toStdString());
        const QMap<QString, Group> groups = summary(period(start, QDate(2025, 6, 30), 0));
        ASSERT_GT(groups.size(), 10);
        // Only the first start date fills this, since the size check above rules out an empty
        // result; the later dates are compared with it.
        if (first.isEmpty()) first = groups;
        // The keys are compared as well because value() below would give a zero closing for a
        // group the first period lacks.
        EXPECT_EQ(groups.keys(), first.keys());
        for (auto g = groups.begin(); g != groups.end(); ++g)
            EXPECT_EQ(g->closing, first.value(g.key()).closing) << qPrintable(g.key());
    }
}

// Runs one request twice, grouped and then line by line, and compares the balance on each
// account's final line with the summary's closing.
TEST_F(LedgerBalanceTest, LastDetailLineOfEachAccountIsItsClosingBalance)
{
    LedgerRequest r = period(QDate(2026, 6, 1), QDate(2026, 6, 30), 0);
    const QMap<QString, Group> closing = summary(r);
    r.groupAll = false;
    RecordingOutput out;
    book->run(r, LedgerRequest::Output::Export, out);
    const QStringList accounts = out.column("Conta"), balances = out.column("Saldo");
    QMap<QString, long long> last;
    // Each line overwrites the one before, so what stays is the account's last balance in export
    // order.
    for (qsizetype i = 0; i < accounts.size(); ++i) last[accounts[i]] = cents(balances[i]);
    ASSERT_GT(last.size(), 3);
    for (auto g = closing.begin(); g != closing.end(); ++g) {
        // The summary caption reads like "1101 - CAIXA" while the detail column holds the bare
        // number, so the part before " - " is the common key. An account listed for its balance
        // alone may have no detail line and is passed over.
        const QString account = g.key().section(" - ", 0, 0);
        if (last.contains(account)) {
            EXPECT_EQ(last[account], g->closing) << qPrintable(g.key());
        }
    }
}

// The printed summary against the printed detailed ledger (the classification ledger for that
// kind), break by break: the same closing balance for every break that has items.
TEST_F(LedgerBalanceTest, PrintedSummaryClosesEveryBreakAsTheDetailedLedger)
{
    // the closing balance in each break's footer, by break (the summary pads the classification)
    auto closings = [&](const LedgerRequest& r, const QString& footer) {
        RecordingOutput out;
        out.printAnswer = true;
        book->run(r, LedgerRequest::Output::Print, out);
        QMap<QString, QString> byBreak;
        QString current;
        for (const QString& line : out.lines()) {
            const QStringList cells = line.split(" | ");
            // A four-cell line with "Saldo Inicial:" opens a break, and the next matching footer
            // belongs to it. The general total is kept out, as it would overwrite the last break's
            // closing. The footer's balance is taken as the last cell because an empty debit or
            // credit column prints no cell and shifts the positions.
            if (cells.size() == 4 && cells[2] == "Saldo Inicial:") current = cells[1].simplified();
            else if (cells[0] == footer && !line.contains("Saldo Geral:")) byBreak[current] = cells.last();
        }
        return byBreak;
    };
    const char* const kinds[] = {"account", "cost object", "analytical code", "classification"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kinds[kind]);
        LedgerRequest r = period(QDate(2026, 6, 1), QDate(2026, 6, 30), kind);
        // The captions differ by the space before the colon, and the match is exact: in the
        // detailed ledger the form without the space marks day and attribute footers, not the
        // break's own.
        const QMap<QString, QString> summary = closings(r, "Lançamentos:");
        r.groupAll = false;
        const QMap<QString, QString> detailed = closings(r, "Lançamentos :");
        ASSERT_GT(detailed.size(), 3);
        for (auto it = detailed.begin(); it != detailed.end(); ++it)
            EXPECT_EQ(summary.value(it.key()), *it) << qPrintable(it.key());
    }
}

// The printed ledger against a computation of its own from the items and opening balances:
// each break's balance brought forward and closing balance, in the page dump and in the PDF.
TEST_F(LedgerBalanceTest, PrintedBreaksAgreeWithTheItems)
{
    LedgerRequest r = period(QDate(2026, 6, 1), QDate(2026, 6, 30), 0);
    r.groupAll = false;
    RecordingOutput out;
    out.printAnswer = true;
    book->run(r, LedgerRequest::Output::Print, out);

    // balance texts ("1.234,56 D") in cents, debit positive
    auto balance = [](QString text) {
        // The thousands dots must go before the comma becomes the decimal point: "1.234,56 C"
        // turns into 1234.56 and then -123456. A zero balance prints without a letter and gives 0.
        const bool credit = text.endsWith(" C");
        text.remove(" D").remove(" C").remove('.').replace(',', '.');
        return (credit ? -1 : 1) * llround(text.toDouble() * 100);
    };
    QMap<QString, std::pair<long long, long long>> printed; // account -> brought forward, closing
    QString account;
    QStringList closings;
    for (const QString& line : out.lines()) {
        const QStringList cells = line.split(" | ");
        // The caption is followed by two spaces, and splitting at " | " takes one of them, hence
        // the space left in "Conta: ".
        if (cells[0] == "Conta: " && cells.size() == 4) {
            account = cells[1].section(" - ", 0, 0);
            printed[account].first = balance(cells[3]);
        } else if (cells[0] == "Lançamentos :") {
            printed[account].second = balance(cells.last());
            closings << cells.last();
        }
    }
    ASSERT_GT(printed.size(), 10);

    // the same from the raw tables: opening balances and items, of every branch (every active
    // one is listed, and one deactivated since counts with them)
    const QString branches = "(SELECT f.ID_FILIAL FROM VORTA_FIS_FILIAL f WHERE f.CODIGO_EMPRESA = 1 UNION SELECT 0)";
    // Three columns per account: its number, the balance before June (opening balances plus
    // earlier items, debits less credits) and June's movement. Dates compare as text, so
    // "2026-06-01 00:00:00" sorts after "2026-06-01" and counts as June, and the upper bound
    // carries a time to take in the whole last day.
    const QString sql =
        "SELECT c.CONTA, "
        " (SELECT IFNULL(SUM(s.SALDO), 0) FROM VORTA_FIS_SALDO_CONTA s WHERE s.CODIGO_CONTA_CONTABIL = "
        "   c.CODIGO_CONTA_CONTABIL AND s.ABERTURA = 1 AND s.DATA < '2026-06-01' AND IFNULL(s.ID_FILIAL, 0) IN "
        + branches
        + ")"
          " + (SELECT IFNULL(SUM(CASE i.TIPO WHEN 'D' THEN i.VALOR ELSE -i.VALOR END), 0) FROM "
          "   VORTA_FIS_ITEM_LANCAMENTO_CONTABIL i JOIN VORTA_FIS_LANCAMENTO_CONTABIL l ON l.ID_LANCAMENTO_CONTABIL = "
          "   i.ID_LANCAMENTO_CONTABIL WHERE i.CODIGO_CONTA_CONTABIL = c.CODIGO_CONTA_CONTABIL AND l.CODIGO_EMPRESA = 1 "
          "   AND l.DATA < '2026-06-01' AND IFNULL(i.ID_FILIAL, 0) IN "
        + branches
        + "),"
          " (SELECT IFNULL(SUM(CASE i.TIPO WHEN 'D' THEN i.VALOR ELSE -i.VALOR END), 0) FROM "
          "   VORTA_FIS_ITEM_LANCAMENTO_CONTABIL i JOIN VORTA_FIS_LANCAMENTO_CONTABIL l ON l.ID_LANCAMENTO_CONTABIL = "
          "   i.ID_LANCAMENTO_CONTABIL WHERE i.CODIGO_CONTA_CONTABIL = c.CODIGO_CONTA_CONTABIL AND l.CODIGO_EMPRESA = 1 "
          "   AND l.DATA BETWEEN '2026-06-01' AND '2026-06-30 23:59:59' AND IFNULL(i.ID_FILIAL, 0) IN "
        + branches
        + ")"
          " FROM VORTA_FIS_CONTA_CONTABIL c WHERE c.CODIGO_EMPRESA = 1";
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    int checked = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString conta = QString::number(sqlite3_column_int64(stmt, 0));
        // Accounts the ledger did not print are skipped; the count after the loop makes sure that
        // every printed one was found here.
        if (!printed.contains(conta)) continue;
        // Sums come back as floating point and are rounded to cents before comparing.
        const long long before = llround(sqlite3_column_double(stmt, 1) * 100);
        const long long movement = llround(sqlite3_column_double(stmt, 2) * 100);
        EXPECT_EQ(printed[conta].first, before) << conta.toStdString();
        EXPECT_EQ(printed[conta].second, before + movement) << conta.toStdString();
        ++checked;
    }
    // The loop uses EXPECT rather than ASSERT, so a wrong figure still reaches this line and the
    // statement is released before TearDown closes the session.
    sqlite3_finalize(stmt);
    EXPECT_EQ(checked, printed.size());

    // the PDF of the same ledger reads the same closing balances
    const QString pdf = dir->filePath("razao.pdf");
    report::PdfDevice device(pdf);
    // Uses the layout as the print run above left it, so no other run of the book may come between
    // them; the page count must then match the dump's.
    const int pages = report::Producer().produce(book->layout(LedgerBook::Layout::Detailed), device);
    EXPECT_EQ(pages, int(out.pages.size()));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    // Also fails when pdftotext is not installed, since a process that never started cannot
    // finish.
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_EQ(pdftotext.readAllStandardError(), QByteArray()); // the text maps back without a warning
    EXPECT_TRUE(text.contains(QString::fromUtf8("Razão Contábil Analítico")));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/Type /Outlines")); // the accounts are the reader's bookmarks
    // Shows only that each closing text occurs somewhere in the PDF; which account it belongs to
    // was checked on the page dump.
    for (const QString& closing : closings) EXPECT_TRUE(text.contains(closing)) << closing.toStdString();
}

} // namespace
