// Figures the ledger once got wrong, each on a small fixture with the right figure worked out
// by hand: decimal balances, opening balances and the period's first day, cost objects with
// their children, the summary's balance with attribute breaks, disregarded counterparts.

#include "ledger/tests/LedgerTestSupport.h"
#include "server/Schema.h"
#include "server/SqlExec.h"
#include "server/testing/QtPrinters.h"

using namespace ledger;
using Output = LedgerRequest::Output;

namespace {

class LedgerFiguresTest : public ledger::testing::SmallSuiteLedgerTest
{
protected:
    // The summary export of a request: its five columns by group.
    QMap<QString, QString> summarySaldo(LedgerRequest r)
    {
        r.groupAll = true;
        book->run(r, Output::Export, out);
        QMap<QString, QString> saldo;
        const QStringList groups = out.column("Classificação"), balances = out.column("Saldo");
        for (qsizetype i = 0; i < groups.size(); ++i) saldo[groups[i]] = balances[i];
        return saldo;
    }
};

TEST_F(LedgerFiguresTest, BalancesAreDecimalToTheLastCent)
{
    // 11.848.446,37 D and 12.979.552,43 C: in binary floating point the difference reads
    // -1131106.0600000005; the ledger's balance is -1.131.106,06 exactly
    server::exec(suite.db, R"SQL(
INSERT INTO VORTA_FIS_CONTA_CONTABIL VALUES (20, 1, 5001, '5.01', 'BANCO');
INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES
  (8, 1, '2025-01-28 00:00:00', 'C', 1, 1, 'X 1', NULL, NULL, '2025-01-28 10:00:00', 'MARIA');
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES
  (81, 8, 20, NULL, NULL, '.', NULL, 11848446.37, 'D', NULL),
  (82, 8, 20, NULL, NULL, '.', NULL, 12979552.43, 'C', NULL);
)SQL");
    LedgerRequest r = january();
    r.accountFrom = r.accountTo = 5001;
    EXPECT_EQ(summarySaldo(r).value("5001 - BANCO"), "-1131106,06");
    r.groupAll = false;
    book->run(r, Output::Export, out);
    EXPECT_EQ(out.column("Saldo").last(), "-1131106,06");
}

TEST_F(LedgerFiguresTest, OpeningBalanceCountsWhereverThePeriodStarts)
{
    // caixa: 1.000,00 D opening (taken on 31/12/2024), +100,00 and -50,00 in January
    for (const QDate& start : {QDate(2024, 12, 1), QDate(2024, 12, 31), QDate(2025, 1, 1), QDate(2025, 1, 15)}) {
        LedgerRequest r = january();
        r.from = start;
        r.accountFrom = r.accountTo = 1101;
        EXPECT_EQ(summarySaldo(r).value("1101 - CAIXA"), "1050") << start.toString().toStdString();
    }
    // a period before any entry: the account with only its opening balance is listed
    LedgerRequest december = january();
    december.from = QDate(2024, 12, 1), december.to = QDate(2024, 12, 31);
    EXPECT_EQ(summarySaldo(december).value("1101 - CAIXA"), "1000");
}

TEST_F(LedgerFiguresTest, EachCostObjectKeepsItsOwnBalance)
{
    // objects 10 > 11 > 12; January: object 10 300,00 D (bancos), object 11 100,00 D and
    // 50,00 C (caixa). In February, with the children of 10 included, each object's balance is
    // its own: 10 closes at 300,00 D and 11 at 50,00 D, not 10 at 350,00 D
    LedgerRequest r = january();
    r.from = QDate(2025, 2, 1), r.to = QDate(2025, 2, 28);
    r.kind = Kind::CostObject;
    r.objectFrom = r.objectTo = 10;
    r.objectChildren = true;
    const QMap<QString, QString> saldo = summarySaldo(r);
    EXPECT_EQ(saldo.value("10 - ADMINISTRACAO"), "300");
    EXPECT_EQ(saldo.value("11 - VENDAS"), "50");
}

TEST_F(LedgerFiguresTest, SummaryLineWithAttributeBreaksBalancesTheWholeGroup)
{
    // December: 30,00 D north (object 10), 200,00 D south (object 11) on caixa; January moves
    // caixa 50,00 D net, all south. The group's line: 230,00 + 50,00 = 280,00, not the north's
    // 30,00 + 50,00
    server::exec(suite.db, R"SQL(
INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES
  (6, 1, '2024-12-20 00:00:00', 'C', 1, 2, 'NF 90', NULL, NULL, '2024-12-20 10:00:00', 'MARIA');
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES
  (61, 6, 4, NULL, 11, '.', NULL, 200, 'D', NULL),
  (62, 6, 4, NULL, 10, '.', NULL, 30, 'D', NULL),
  (63, 6, 8, NULL, NULL, '.', NULL, 230, 'C', NULL);
)SQL");
    server::rebuildStoredBalances(suite.db);
    LedgerRequest r = january();
    r.accountFrom = r.accountTo = 1101;
    r.attributePanelVisible = true;
    r.attributeLevel = 0;
    r.attributeBreaks[0] = true;
    EXPECT_EQ(summarySaldo(r).value("1101 - CAIXA"), "280");
}

TEST_F(LedgerFiguresTest, DisregardedCounterpartsLeaveTheirItemsOut)
{
    // E1 moves caixa against receita only: with receita disregarded the item has no counterpart
    // left and leaves the ledger; E2's caixa item keeps bancos. Caixa: 1.000,00 - 50,00
    LedgerRequest r = january();
    r.accountFrom = r.accountTo = 1101;
    r.disregardText = "3101";
    book->run(r, Output::Export, out);
    EXPECT_EQ(out.column("Contra"), QStringList{"1102"});
    EXPECT_EQ(out.column("Saldo"), QStringList{"950"});
}

} // namespace
