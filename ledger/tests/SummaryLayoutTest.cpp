// The summary and the classification ledgers as they print, read from the page dump: one
// block per break, breaks with only a balance, the zero breaks left out, the overall totals,
// and the classification ledger by attribute.

#include "ledger/tests/LedgerTestSupport.h"
#include "server/Schema.h"
#include "server/SqlExec.h"
#include "server/testing/QtPrinters.h"

#include <QRegularExpression>

using namespace ledger;
using Output = LedgerRequest::Output;

namespace {

class SummaryLayoutTest : public ledger::testing::SmallSuiteLedgerTest
{
protected:
    void SetUp() override
    {
        SmallSuiteLedgerTest::SetUp();
        out.printAnswer = true;
    }

    // The summary of a request, below the head of its first page and above its footer.
    QStringList summary(LedgerRequest r)
    {
        r.groupAll = true;
        book->run(r, Output::Print, out);
        QStringList lines;
        for (const report::DumpPage& p : out.pages) {
            const QStringList all = p.lineTexts();
            const qsizetype start = all.indexOf(QRegularExpression("^Parametros:.*")) + 1;
            lines << all.mid(start, all.size() - start - 1);
        }
        lines.removeAll(QString::fromUtf8(
            "Os dados deste relatório podem estar inconsistentes, pois houve liberação de fechamento nos dias "
            "01/02/2025, 03/02/2025 que ainda não foram reprocessadas."));
        return lines;
    }
};

TEST_F(SummaryLayoutTest, OneBlockPerBreakAndTheOverallTotals)
{
    // January: caixa 1.000,00 D brought forward, +100 -50; bancos +300; fornecedores -250; receita -100
    EXPECT_EQ(summary(january()),
              (QStringList{
                  "Conta:  | 1101 - CAIXA | Saldo Inicial: | 1.000,00 D",
                  "Lançamentos: | 2 | Débito: | 100,00 | Crédito: | 50,00 | Saldo Total: | 1.050,00 D",
                  "Conta:  | 1102 - BANCOS | Saldo Inicial: | 0,00",
                  "Lançamentos: | 1 | Débito: | 300,00 | Crédito: | 0,00 | Saldo Total: | 300,00 D",
                  "Conta:  | 2101 - FORNECEDORES | Saldo Inicial: | 0,00",
                  "Lançamentos: | 1 | Débito: | 0,00 | Crédito: | 250,00 | Saldo Total: | 250,00 C",
                  "Conta:  | 3101 - RECEITA DE VENDAS | Saldo Inicial: | 0,00",
                  "Lançamentos: | 1 | Débito: | 0,00 | Crédito: | 100,00 | Saldo Total: | 100,00 C",
                  // 1.050 D + 300 D - 250 C - 100 C
                  "Lançamentos: | 5 | Saldo Geral: | 1.000,00 D",
              }));
}

TEST_F(SummaryLayoutTest, ABreakWithOnlyABalancePrintsItsBalanceAsItsClosing)
{
    LedgerRequest r = january();
    r.from = QDate(2025, 3, 1), r.to = QDate(2025, 3, 31); // no item in March
    r.accountFrom = r.accountTo = 1102;
    // bancos: +300 in January, -40 in February
    EXPECT_EQ(summary(r), (QStringList{
                              "Conta:  | 1102 - BANCOS | Saldo Inicial: | 260,00 D",
                              "Lançamentos: | 0 | Débito: | 0,00 | Crédito: | 0,00 | Saldo Total: | 260,00 D",
                              "Lançamentos: | 0 | Saldo Geral: | 260,00 D",
                          }));
}

TEST_F(SummaryLayoutTest, OverallBalanceOfADebitAndACredit)
{
    server::exec(suite.db, R"SQL(
INSERT INTO VORTA_FIS_CONTA_CONTABIL VALUES (20, 1, 5001, '5.01', 'UM'), (21, 1, 5002, '5.02', 'DOIS');
INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES
  (8, 1, '2025-01-28 00:00:00', 'C', 1, 1, 'X 1', NULL, NULL, '2025-01-28 10:00:00', 'MARIA');
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES
  (81, 8, 20, NULL, NULL, '.', NULL, 100, 'D', NULL),
  (82, 8, 21, NULL, NULL, '.', NULL, 40, 'C', NULL),
  (83, 8, 4, NULL, NULL, '.', NULL, 60, 'C', NULL);
)SQL");
    LedgerRequest r = january();
    r.accountFrom = 5001, r.accountTo = 5002;
    EXPECT_EQ(summary(r).last(), "Lançamentos: | 2 | Saldo Geral: | 60,00 D"); // 100,00 D and 40,00 C
}

TEST_F(SummaryLayoutTest, HideZeroLeavesOutBreaksAtExactlyZero)
{
    // fornecedores paid in full (250,00 D); receita at 0,001 C after a return of 99,999
    server::exec(suite.db, R"SQL(
INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES
  (8, 1, '2025-01-28 00:00:00', 'C', 1, 1, 'X 1', NULL, NULL, '2025-01-28 10:00:00', 'MARIA');
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES
  (81, 8, 7, NULL, NULL, '.', NULL, 250, 'D', NULL),
  (82, 8, 8, NULL, NULL, '.', NULL, 99.999, 'D', NULL),
  (83, 8, 5, NULL, NULL, '.', NULL, 349.999, 'C', NULL);
)SQL");
    LedgerRequest r = january();
    r.hideZeroGroups = true;
    const QStringList lines = summary(r);
    EXPECT_FALSE(lines.join('\n').contains("FORNECEDORES"));
    EXPECT_TRUE(lines.contains("Conta:  | 3101 - RECEITA DE VENDAS | Saldo Inicial: | 0,00"));
    // caixa 1.050,00 D, bancos 300 - 349,999 = 49,999 C, receita 0,001 C: fornecedores adds nothing
    EXPECT_EQ(lines.last(), "Lançamentos: | 6 | Saldo Geral: | 1.000,00 D");
}

TEST_F(SummaryLayoutTest, AttributeLinesOfEachBreak)
{
    // December: 200,00 to the south region's object, 30,00 to the north's; January adds 20,00 north
    server::exec(suite.db, R"SQL(
INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES
  (6, 1, '2024-12-20 00:00:00', 'C', 1, 2, 'NF 90', NULL, NULL, '2024-12-20 10:00:00', 'MARIA'),
  (7, 1, '2025-01-25 00:00:00', 'C', 1, 2, 'NF 301', NULL, NULL, '2025-01-25 10:00:00', 'MARIA');
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES
  (61, 6, 4, NULL, 11, '.', NULL, 200, 'D', NULL),
  (62, 6, 4, NULL, 10, '.', NULL, 30, 'D', NULL),
  (63, 6, 8, NULL, NULL, '.', NULL, 230, 'C', NULL),
  (71, 7, 4, NULL, 10, '.', NULL, 20, 'D', NULL),
  (72, 7, 8, NULL, NULL, '.', NULL, 20, 'C', NULL);
)SQL");
    server::rebuildStoredBalances(suite.db);
    LedgerRequest r = january();
    r.accountFrom = r.accountTo = 1101;
    r.attributePanelVisible = true;
    r.attributeLevel = 0;
    r.attributeNames[0] = "Região";
    r.attributeDescriptions[0] = "<Todos>";
    r.attributeBreaks[0] = true;
    const QStringList lines = summary(r);
    ASSERT_GE(lines.size(), 4);
    // north (object 10): 30,00 D brought, +20 D; south (object 11): 200,00 D brought, +100 D -50 C
    EXPECT_EQ(lines.mid(1, 2),
              (QStringList{"100 - REGIAO NORTE | Saldo Inicial: | 30,00 D | Débito: | 20,00 | Crédito: | 0,00 | "
                           "Lançamentos: | 1 | Saldo Total: | 50,00 D",
                           "200 - REGIAO SUL | Saldo Inicial: | 200,00 D | Débito: | 100,00 | Crédito: | 50,00 | "
                           "Lançamentos: | 2 | Saldo Total: | 250,00 D"}));

    // caixa back to zero (a credit of 300,00 south): the break hides, its attribute lines print
    server::exec(suite.db, R"SQL(
INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES
  (8, 1, '2025-01-28 00:00:00', 'C', 1, 1, 'X 1', NULL, NULL, '2025-01-28 10:00:00', 'MARIA');
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES
  (81, 8, 4, NULL, 11, '.', NULL, 300, 'C', NULL), (82, 8, 5, NULL, NULL, '.', NULL, 300, 'D', NULL);
)SQL");
    r.hideZeroGroups = true;
    EXPECT_EQ(summary(r),
              (QStringList{"100 - REGIAO NORTE | Saldo Inicial: | 30,00 D | Débito: | 20,00 | Crédito: | 0,00 | "
                           "Lançamentos: | 1 | Saldo Total: | 50,00 D",
                           "200 - REGIAO SUL | Saldo Inicial: | 200,00 D | Débito: | 100,00 | Crédito: | "
                           "350,00 | Lançamentos: | 3 | Saldo Total: | 50,00 C",
                           "Lançamentos: | 0 | Saldo Geral: | 0,00"}));
}

class ClassificationLayoutTest : public SummaryLayoutTest
{
};

TEST_F(ClassificationLayoutTest, ItemsByClassificationWithTheirRunningBalance)
{
    LedgerRequest r = january();
    r.kind = Kind::Classification;
    r.classificationFrom = "1";
    r.classificationTo = "1.01.01.002";
    r.order = 0;
    book->run(r, Output::Print, out);
    QStringList lines = out.lines();
    const qsizetype start = lines.indexOf(QRegularExpression("^O \\| Data \\|.*")) + 1;
    lines = lines.mid(start, lines.size() - start - 1);
    EXPECT_EQ(lines.first(), "Classificação:   | 1.01.01.001 - 1101 - CAIXA | Saldo Inicial: | 1.000,00 D");
    EXPECT_TRUE(lines.contains("Lançamentos : | 2 | 100,00 | 50,00 | 1.050,00 D")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Lançamentos : | 1 | 300,00 | 300,00 D")) << lines.join('\n').toStdString();
    // the head of the page as the detailed ledger's, printed without a preview first
    const QStringList head = out.pages[0].lineTexts().mid(0, 5);
    EXPECT_EQ(head,
              (QStringList{"Razão Contábil Analítico", "Empresa: | 1-ALFA COMERCIO LTDA", "Filial: | < Todas >",
                           "Período: | 01/01/2025 a 31/01/2025", "Parametros: | Classificação :   1 a 1.01.01.002"}));
}

TEST_F(ClassificationLayoutTest, CounterpartsStandBelowTheWholeLineInTheirOwnColumns)
{
    LedgerRequest r = january();
    r.kind = Kind::Classification;
    r.classificationFrom = r.classificationTo = "1.01.01.002"; // 1102 - BANCOS, paid to several accounts
    r.order = 0;
    r.counterpartDetail = true;
    book->run(r, Output::Print, out);
    const report::DumpPage& page = out.pages.front();
    const report::DumpText* history = page.find("MERCADORIA"); // the history's second line
    const report::DumpText* block = page.find("CAIXA");
    ASSERT_TRUE(history && block) << page.lineTexts().join('\n').toStdString();
    EXPECT_GE(block->y, history->y + history->height - 0.01);
    // the block's amounts as the line's; the counterpart's object column holds the whole word
    EXPECT_TRUE(page.lineTexts().contains("11 | 1101 | CAIXA | 50,00 | C"))
        << page.lineTexts().join('\n').toStdString();
    std::vector<const report::DumpText*> several;
    for (const report::DumpText& t : page.texts)
        if (t.text == "DIVERSOS") several.push_back(&t);
    ASSERT_EQ(several.size(), 2u);
    const double objectColumn = 6.35 + 54.8, objectWidth = 9.5;
    EXPECT_NEAR(several[1]->x, objectColumn, 0.01);
    EXPECT_LE(several[1]->width, objectWidth + 0.01);
    EXPECT_LT(several[1]->size, several[0]->size); // printed smaller to fit
}

} // namespace
