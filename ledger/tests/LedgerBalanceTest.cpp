// The balances of the exported ledger on the demo database: what a ledger carries out of a
// period is what the next period's ledger brings forward, for every kind of break.

#include "frame/DataModule.h"
#include "ledger/LedgerBook.h"
#include "ledger/tests/LedgerTestSupport.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/demo/DemoData.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace ledger;
using ledger::testing::cents;
using ledger::testing::RecordingOutput;

namespace {

class LedgerBalanceTest : public ::testing::Test
{
protected:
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
        book.reset();
        module.Database1.close();
        server::closeSession(db);
    }

    static LedgerRequest period(QDate from, QDate to, int kind)
    {
        LedgerRequest r;
        r.company = 1;
        r.from = from;
        r.to = to;
        r.branchText = "0\n1\n2\n4";
        r.kind = kind;
        r.accountTo = r.objectTo = r.analyticTo = 1e12;
        r.origin = 1; // customers
        r.classificationFrom = "0";
        r.classificationTo = "9999999999999999";
        r.order = 0;
        r.groupAll = true;
        return r;
    }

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
        for (qsizetype i = 1; i < out.rows.size(); ++i) {
            const QStringList& row = out.rows[i];
            const long long closing = cents(row[4]);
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
            ASSERT_TRUE(july.contains(g.key())) << qPrintable(g.key());
            EXPECT_EQ(july[g.key()].broughtForward, g->closing) << qPrintable(g.key());
            carried += g->broughtForward != 0;
        }
        EXPECT_GT(carried, 0) << "some group brings a balance into June";
    }
}

TEST_F(LedgerBalanceTest, LastDetailLineOfEachAccountIsItsClosingBalance)
{
    LedgerRequest r = period(QDate(2026, 6, 1), QDate(2026, 6, 30), 0);
    const QMap<QString, Group> closing = summary(r);
    r.groupAll = false;
    RecordingOutput out;
    book->run(r, LedgerRequest::Output::Export, out);
    const QStringList accounts = out.column("Conta"), balances = out.column("Saldo");
    QMap<QString, long long> last;
    for (qsizetype i = 0; i < accounts.size(); ++i) last[accounts[i]] = cents(balances[i]);
    ASSERT_GT(last.size(), 3);
    for (auto g = closing.begin(); g != closing.end(); ++g) {
        const QString account = g.key().section(" - ", 0, 0);
        if (last.contains(account)) EXPECT_EQ(last[account], g->closing) << qPrintable(g.key());
    }
}

} // namespace
