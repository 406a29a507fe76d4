// livros encerramento: the year-end closing as the books print it afterwards.

#include "filing/tests/FilingFixture.h"
#include "host/tests/RunLivros.h"
#include "host/tests/SuiteFileTest.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using host::testing::livros;
using host::testing::Outcome;

// Closes the year 2025 of company 1 on a suite file with the filing data added, and judges the
// result by the ledger's own CSV export instead of by the tables.
class ClosingCommandTest : public host::testing::SuiteFileTest
{
protected:
    void SetUp() override
    {
        SuiteFileTest::SetUp();
        sqlite3* db = server::openSession(path);
        server::exec(db, filing::testing::filingData);
        // Closed before a test starts, as the commands open the same file by its path.
        server::closeSession(db);
    }
    Outcome closing(const QStringList& options)
    {
        return livros(QStringList{"encerramento", "--db", path, "--company", "1", "--year", "2025"} + options);
    }
    // The summary ledger of one day, every branch: classification;entries;debit;credit;balance.
    QStringList ledgerOf(const QString& day)
    {
        const QString csv = dir.filePath("resumo.csv");
        const Outcome r = livros({"ledger", "--db", path, "--company", "1", "--from", day, "--to", day, "--branches",
                                  "0,1,2", "--summary", "--csv", csv});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QFile f(csv);
        if (!f.open(QIODevice::ReadOnly)) return {};
        // Leaves the bare rows: the byte order mark goes, the lines are cut at CRLF and the first,
        // the header, is dropped.
        return QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts).mid(1);
    }
};

TEST_F(ClosingCommandTest, TheNextDaysLedgerOpensTheResultAccountsAtZero)
{
    const QStringList before = ledgerOf("01/01/2026");
    Outcome r = closing({});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("lançamento 5 de 31/12/2025, 4 itens"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("lucro de 110,50 levado à conta 2301")) << r.out.toStdString();

    const QStringList after = ledgerOf("01/01/2026");
    // the revenue's balance moved to the retained earnings; every other account as it was
    EXPECT_TRUE(before.contains("3101 - RECEITA DE VENDAS;0;0;0;-110,5;")) << before.join('\n').toStdString();
    // Everything except the two accounts involved must stay equal, row by row and in order. The
    // revenue's old row leaves the expected list; from the new one go the retained earnings row,
    // which must occur exactly once, and the revenue's zero row if it is shown.
    QStringList expected = before;
    expected.removeAll("3101 - RECEITA DE VENDAS;0;0;0;-110,5;");
    QStringList shownAfter = after;
    EXPECT_TRUE(shownAfter.removeAll("2301 - LUCROS ACUMULADOS;0;0;0;-110,5;") == 1) << after.join('\n').toStdString();
    shownAfter.removeAll("3101 - RECEITA DE VENDAS;0;0;0;0;");
    EXPECT_EQ(shownAfter, expected);

    // the closing day's ledger shows the entry as the movement of each account it zeroes
    const QStringList closingDay = ledgerOf("31/12/2025");
    // Credit balances are negative here: the debit of 110,5 brings -110,5 to 0.
    EXPECT_TRUE(closingDay.contains("3101 - RECEITA DE VENDAS;2;110,5;0;0;"))
        << closingDay.join(QChar(10)).toStdString();

    // A second closing of the same year is refused with 1 and names the existing entry. Undoing it
    // must bring back exactly the ledger taken at the start, so these steps depend on the closing
    // above.
    r = closing({});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("já foi encerrado (lançamento 5 de 31/12/2025)")))
        << r.err.toStdString();
    r = closing({"--undo"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ledgerOf("01/01/2026"), before);
    // This --year comes after the 2025 that closing() already passes; a year that is not a number
    // is a usage error, code 2.
    EXPECT_EQ(closing({"--year", "20x5"}).code, 2);
}

} // namespace
