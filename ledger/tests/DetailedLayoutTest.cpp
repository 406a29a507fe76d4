// The detailed ledger as it prints, read from the page dump: balances, groups, the counterpart
// block and the official page numbering.

#include "frame/DataModule.h"
#include "ledger/LedgerBook.h"
#include "ledger/tests/LedgerTestSupport.h"
#include "report/Format.h"
#include "server/Schema.h"
#include "server/SqlExec.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace ledger;
using ledger::testing::RecordingOutput;
using Output = LedgerRequest::Output;

namespace {

class DetailedLayoutTest : public ledger::testing::SmallSuiteLedgerTest
{
protected:
    void SetUp() override
    {
        SmallSuiteLedgerTest::SetUp();
        // a sale of 1.400,50 on the 20th takes the revenue account to a credit of 1.500,50
        server::exec(suite.db, R"SQL(
INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES
  (5, 1, '2025-01-20 00:00:00', 'C', 1, 2, 'NF 300', 'VENDA A PRAZO', NULL, '2025-01-20 16:00:00', 'MARIA');
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES
  (51, 5, 5, NULL, NULL, '.', NULL, 1400.5, 'D', NULL),
  (52, 5, 8, NULL, NULL, '.', NULL, 1400.5, 'C', NULL);
)SQL");
        out.printAnswer = true;
    }

    // The body of the printed pages: what lies between the column captions and the footer.
    QStringList body(const LedgerRequest& r) { return body(r, out); }
    QStringList body(const LedgerRequest& r, RecordingOutput& to, Output output = Output::Print)
    {
        book->run(r, output, to);
        QStringList lines;
        for (const report::DumpPage& p : to.pages) {
            const QStringList all = p.lineTexts();
            const qsizetype start = all.indexOf(QRegularExpression("^O \\| Data \\|.*")) + 1;
            lines << all.mid(start, all.size() - start - 1);
        }
        return lines;
    }
};

TEST_F(DetailedLayoutTest, PrintsBalancesInTheDebitCreditFormat)
{
    const QStringList lines = body(january());
    EXPECT_EQ(
        lines,
        (QStringList{
            "Conta:  | 1101 - CAIXA | Saldo Inicial: | 1.000,00 D",
            "C | 10/01/25 | 1 | 1101 | 11 | 3101 | NF 100 | RECEBIMENTO NF 100 VENDA A VISTA - | 100,00 | 1.100,00 D",
            "CLIENTE BALCAO",
            "C | 15/01/25 | 1 | 1101 | 11 | 1102 | 10 | NF 200 | PAGAMENTO NF 200 COMPRA DE | 50,00 | 1.050,00 D",
            "MERCADORIA -",
            "Lançamentos : | 2 | 100,00 | 50,00 | 1.050,00 D",
            "Conta:  | 1102 - BANCOS | Saldo Inicial: | 0,00",
            "C | 15/01/25 | 1 | 1102 | 10 | DIVERSOS | DIVERSOS | NF 200 | PAGAMENTO NF 200 COMPRA DE | DAB - 501 | 300,00 | 300,00 D",
            "MERCADORIA -",
            "C | 20/01/25 | 1 | 1102 | 3101 | NF 300 | RECEBIMENTO NF 300 VENDA A PRAZO - | 1.400,50 | 1.700,50 D",
            "Lançamentos : | 2 | 1.700,50 | 1.700,50 D",
            "Conta:  | 2101 - FORNECEDORES | Saldo Inicial: | 0,00",
            "C | 15/01/25 | 1 | 2101 | 1102 | 10 | NF 200 | PAGAMENTO NF 200 COMPRA DE | DAF - 701 | 250,00 | 250,00 C",
            "MERCADORIA - DUPLICATA 55",
            "Lançamentos : | 1 | 250,00 | 250,00 C",
            "Conta:  | 3101 - RECEITA DE VENDAS | Saldo Inicial: | 0,00",
            "C | 10/01/25 | 1 | 1 | 3101 | 1101 | 11 | NF 100 | RECEBIMENTO NF 100 VENDA A VISTA - | 100,00 | 100,00 C",
            "C | 20/01/25 | 1 | 3101 | 1102 | NF 300 | RECEBIMENTO NF 300 VENDA A PRAZO - | 1.400,50 | 1.500,50 C",
            "Lançamentos : | 2 | 1.500,50 | 1.500,50 C",
        }));

    // the same amount stands in the debit column on one side and in the credit column on the other
    std::vector<const report::DumpText*> amounts;
    for (const report::DumpText& t : out.pages[0].texts)
        if (t.text == "1.400,50") amounts.push_back(&t);
    ASSERT_EQ(amounts.size(), 2u);
    const double debitEdge = 6.35 + 145.5 + 15.9, creditEdge = 6.35 + 161.4 + 14.8;
    EXPECT_NEAR(amounts[0]->x + amounts[0]->width, debitEdge, 0.1);
    EXPECT_NEAR(amounts[1]->x + amounts[1]->width, creditEdge, 0.1);

    // the head of the page
    const QStringList head = out.pages[0].lineTexts().mid(0, 5);
    EXPECT_EQ(head, (QStringList{"Razão Contábil Analítico", "Empresa: | 1-ALFA COMERCIO LTDA", "Filial: | < Todas >",
                                 "Período: | 01/01/2025 a 31/01/2025", "Parametros: | Conta Contábil : 0 a 9999"}));
}

TEST_F(DetailedLayoutTest, CounterpartBlockAndDayFooters)
{
    LedgerRequest r = january();
    r.accountFrom = r.accountTo = 1102;
    r.counterpartDetail = true;
    r.dailyTotals = true;
    EXPECT_EQ(
        body(r),
        (QStringList{
            "Conta:  | 1102 - BANCOS | Saldo Inicial: | 0,00",
            "C | 15/01/25 | 1 | 1102 | 10 | DIVERSOS | DIVERSOS | NF 200 | PAGAMENTO NF 200 COMPRA DE | DAB - 501 | 300,00 | 300,00 D",
            "MERCADORIA -",
            "11 | 1101 | CAIXA | 50,00 | C",
            "2101 | FORNECEDORES | 250,00 | C",
            "Lançamentos: | 1 | 300,00 | 300,00 D",
            "C | 20/01/25 | 1 | 1102 | 3101 | NF 300 | RECEBIMENTO NF 300 VENDA A PRAZO - | 1.400,50 | 1.700,50 D",
            "Lançamentos: | 1 | 1.400,50 | 1.700,50 D",
            "Lançamentos : | 2 | 1.700,50 | 1.700,50 D",
        }));

    // a disregarded account leaves the counterparts: one is left, the line names it, no block
    r.disregardText = "2101";
    QStringList lines = body(r);
    EXPECT_TRUE(lines.contains(
        "C | 15/01/25 | 1 | 1102 | 10 | 1101 | 11 | NF 200 | PAGAMENTO NF 200 COMPRA DE | DAB - 501 | 300,00 | 300,00 D"))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.contains("11 | 1101 | CAIXA | 50,00 | C"));
    EXPECT_FALSE(lines.contains("2101 | FORNECEDORES | 250,00 | C"));
    r.disregardText.clear();
    r.counterpartDetail = false;
    lines = body(r);
    EXPECT_FALSE(lines.contains("11 | 1101 | CAIXA | 50,00 | C"));
}

// A preview, which shows the first pages while the rest is read, takes the first account that
// moved apart from the others; its pages are those of the book read in one statement.
TEST_F(DetailedLayoutTest, APreviewReadsTheFirstAccountApartAndShowsTheSamePages)
{
    struct WatchingWindow : RecordingOutput
    {
        int rowsKeptBehind() const override { return std::numeric_limits<int>::max(); }
        int preview(report::Report& layout) override { return print(layout); } // its pages, dumped
    };
    const std::pair<const char*, std::function<void(LedgerRequest&)>> cases[] = {
        {"every account", [](LedgerRequest&) {}},
        {"counterparts and days",
         [](LedgerRequest& r) {
             r.counterpartDetail = true;
             r.dailyTotals = true;
         }},
        {"from the second account", [](LedgerRequest& r) { r.accountFrom = 1102; }},
        {"disregarded counterparts", [](LedgerRequest& r) { r.disregardText = "2101"; }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        LedgerRequest r = january();
        change(r);
        const QStringList whole = body(r);
        WatchingWindow window;
        EXPECT_EQ(body(r, window, Output::Preview), whole);
        // the run did read in two parts, the first ending at the first account that moved
        const auto& parts = book->data.relatorioParts;
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_LT(parts[0].value("CONTA2").toDouble(), parts[1].value("CONTA").toDouble());
        EXPECT_TRUE(whole.join('\n').contains(QString::number(parts[0].value("CONTA2").toDouble(), 'f', 0)));
    }

    // accounts whose breaks would sort otherwise than their numbers are read in one statement
    // (a negative number's break text sorts after the others)
    server::exec(suite.db, "UPDATE VORTA_FIS_CONTA_CONTABIL SET CONTA = -5 WHERE CONTA = 1102");
    LedgerRequest r = january();
    r.accountFrom = -10;
    const QStringList whole = body(r);
    WatchingWindow window;
    EXPECT_EQ(body(r, window, Output::Preview), whole);
    EXPECT_TRUE(book->data.relatorioParts.empty());
}

TEST_F(DetailedLayoutTest, AttributesContinueFromTheirOwnBalances)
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
    auto amounts = [](const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines) out << l.section(" | ", -1); // the balance column
        return out;
    };
    QStringList lines = body(r);
    EXPECT_EQ(lines.first(), "Conta:  | 1101 - CAIXA | Saldo Inicial: | 230,00 D");
    EXPECT_EQ(lines.filter("Atributo:"), (QStringList{"Atributo: | 100 - REGIAO NORTE | Saldo Inicial: | 30,00 D",
                                                      "Atributo: | 200 - REGIAO SUL | Saldo Inicial: | 200,00 D"}));
    EXPECT_EQ(amounts(lines.filter(QRegularExpression("^C \\| "))), (QStringList{"50,00 D", "300,00 D", "250,00 D"}));
    EXPECT_EQ(amounts(lines.filter("Lançamentos:")), (QStringList{"50,00 D", "250,00 D"}));
    EXPECT_EQ(lines.last(), "Lançamentos : | 3 | 120,00 | 50,00 | 300,00 D");
    EXPECT_EQ(out.pages[0].checked, 1) << "the attribute box says the attributes break";
    EXPECT_TRUE(out.lines().contains("Empresa: | 1-ALFA COMERCIO LTDA | Região: 0 - <Todos> | Quebra"));

    // shown but not breaking: the balance runs from the break's through all its lines (north's
    // +20, then south's +100 and -50), not again from the break's at each attribute value
    r.attributeBreaks[0] = false;
    lines = body(r);
    EXPECT_TRUE(lines.filter("Atributo:").isEmpty());
    EXPECT_EQ(amounts(lines.filter(QRegularExpression("^C \\| "))), (QStringList{"250,00 D", "350,00 D", "300,00 D"}));
    RecordingOutput exported;
    book->run(r, Output::Export, exported);
    EXPECT_EQ(exported.column("Saldo"), (QStringList{"250", "350", "300"}));
    EXPECT_EQ(lines.last(), "Lançamentos : | 3 | 120,00 | 50,00 | 300,00 D");
    EXPECT_EQ(out.pages[0].checked, 0);
}

// The official page numbering, over a ledger of several pages.
TEST_F(DetailedLayoutTest, PageNumbersFollowTheOfficialBook)
{
    // 150 sales on the 25th: two breaks of 150 lines
    server::exec(suite.db, R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150)
INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL SELECT 100 + i, 1, '2025-01-25 00:00:00', 'C', i, 2, 'NF ' || (1000 + i), NULL,
  NULL, '2025-01-25 10:00:00', 'MARIA' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150)
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SELECT 1000 + 2 * i, 100 + i, 5, NULL, NULL, '.', NULL, 10, 'D', NULL FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150)
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SELECT 1001 + 2 * i, 100 + i, 8, NULL, NULL, '.', NULL, 10, 'C', NULL FROM n;
)SQL");
    auto setCounters = [&](const char* lastPage, const char* bookSize) {
        server::exec(suite.db, QString("UPDATE VORTA_FIS_CONFIGURACAO_EXERCICIO SET NUMERO_LIVRO_RAZAO = 3, "
                                       "ULTIMA_PAGINA_RAZAO = %1, PAGINA_RAZAO = %2")
                                   .arg(lastPage, bookSize));
    };
    auto pageNumbers = [&](const LedgerRequest& r) {
        book->run(r, Output::Print, out);
        QStringList numbers;
        for (const report::DumpPage& p : out.pages) numbers << p.lineTexts().last().section(" | ", -1);
        return numbers;
    };
    LedgerRequest r = january();
    const QStringList plain = pageNumbers(r);
    ASSERT_GE(plain.size(), 4);
    EXPECT_EQ(plain.mid(0, 4), (QStringList{"1", "2", "3", "4"}));
    const int pages = int(plain.size());
    // from the first page on; past a book's size a new book goes on from page 3
    auto expected = [&](int first, int size) {
        QStringList numbers;
        for (int p = 0, n = first; p < pages; ++p, ++n) {
            if (size > 0 && n > size) n = 3;
            numbers << report::formatNumber(n, "###,###");
        }
        return numbers;
    };

    struct Case
    {
        const char *lastPage, *bookSize;
        int firstPage, size;
        double bookAfter;
    };
    const Case cases[] = {
        {"250", "NULL", 251, 0, 3},    // no book size: the book goes on
        {"999", "0", 1000, 0, 3},      // page 1000 reads 1.000
        {"520", "500", 3, 500, 4},     // over the size: a new book from page 3, raised once
        {"250", "252", 251, 252, 4},   // full in the middle of the print: 251, 252, then 3 of the next
        {"2", "1", 3, 1, 3.0 + pages}, // a size of 1: every page starts a new book
    };
    r.numbering = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lastPage) + "/" + c.bookSize);
        setCounters(c.lastPage, c.bookSize);
        EXPECT_EQ(pageNumbers(r), expected(c.firstPage, c.size));
        EXPECT_EQ(book->numero_livro, c.bookAfter);
    }

    // a book full in the middle of the print stores the new book and its last page
    setCounters("250", "252");
    r.writeNumbering = true;
    pageNumbers(r);
    EXPECT_EQ(server::testing::scalar(suite.db, "SELECT NUMERO_LIVRO_RAZAO || '/' || ULTIMA_PAGINA_RAZAO FROM "
                                                "VORTA_FIS_CONFIGURACAO_EXERCICIO"),
              QString("4/%1").arg(pages));

    // printing with "Gravar numeração" stores the last page printed and the book
    setCounters("250", "0");
    pageNumbers(r);
    EXPECT_EQ(server::testing::scalar(suite.db, "SELECT NUMERO_LIVRO_RAZAO || '/' || ULTIMA_PAGINA_RAZAO FROM "
                                                "VORTA_FIS_CONFIGURACAO_EXERCICIO"),
              QString("3/%1").arg(250 + pages));
}

} // namespace
