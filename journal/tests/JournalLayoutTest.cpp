// The journal as it prints, read from the page dump of small fixtures: Seq and Documento once
// per entry, the history, a day over a page with its carried totals, a page that ends with its
// day, and the column options.

#include "journal/tests/JournalTestSupport.h"
#include "server/testing/QtPrinters.h"

using namespace journal;

namespace {

class JournalLayoutTest : public journal::testing::SmallSuiteJournalTest
{
protected:
    void SetUp() override
    {
        SmallSuiteJournalTest::SetUp();
        withoutReleases();
    }

    // March 2025 alone: the entries the test adds.
    static JournalRequest march()
    {
        JournalRequest r = quarter();
        r.from = QDate(2025, 3, 1), r.fromText = "01/03/2025";
        return r;
    }
};

TEST_F(JournalLayoutTest, SeqAndDocumentOnTheFirstItemOfEachEntry)
{
    addEntries(QDate(2025, 3, 3), 2, 3, 5.0); // two entries of three items each, one day
    const QStringList lines = body(print(march()).front());
    EXPECT_EQ(lines, (QStringList{
                         "Data:  | 03/03/2025",
                         "100 | 1101 | DOC 100 | PAGAMENTO DOC 100 LOTE | 5,00",
                         "1101 | PAGAMENTO DOC 100 LOTE | 5,00",
                         "1101 | PAGAMENTO DOC 100 LOTE | 5,00",
                         "101 | 1101 | DOC 101 | PAGAMENTO DOC 101 LOTE | 5,00",
                         "1101 | PAGAMENTO DOC 101 LOTE | 5,00",
                         "1101 | PAGAMENTO DOC 101 LOTE | 5,00",
                         "Total do Dia | 20,00 | 10,00",
                     }));
    // the last item of the book follows the same rule, in every production
    const QStringList again = body(print(march()).front());
    EXPECT_EQ(again, lines);
}

TEST_F(JournalLayoutTest, EveryEntryPrintsItsSeqAndDocumentWhateverCameBefore)
{
    // day 3 ends with Seq 1; day 4 opens with Seq 1 again, and its two entries share a document
    addEntries(QDate(2025, 3, 3), 1, 2, 5.0);
    addEntries(QDate(2025, 3, 4), 2, 2, 5.0);
    server::exec(suite.db,
                 "UPDATE VORTA_FIS_LANCAMENTO_CONTABIL SET SEQUENCIAL_DIA = 1 WHERE ID_LANCAMENTO_CONTABIL IN "
                 "(100, 101)");
    server::exec(suite.db, "UPDATE VORTA_FIS_LANCAMENTO_CONTABIL SET SEQUENCIAL_DIA = 2, DOCUMENTO = 'DOC 101' "
                           "WHERE ID_LANCAMENTO_CONTABIL = 102");
    const QStringList lines = body(print(march()).front());
    EXPECT_EQ(lines.mid(4, 5), (QStringList{
                                   "Data:  | 04/03/2025",
                                   "1 | 1101 | DOC 101 | PAGAMENTO DOC 101 LOTE | 5,00",
                                   "1101 | PAGAMENTO DOC 101 LOTE | 5,00",
                                   "2 | 1101 | DOC 101 | PAGAMENTO DOC 101 LOTE | 5,00",
                                   "1101 | PAGAMENTO DOC 101 LOTE | 5,00",
                               }))
        << lines.join('\n').toStdString();
}

TEST_F(JournalLayoutTest, OneEntryAloneKeepsItsSeqInTheCountedPass)
{
    // The pages are produced twice (the first pass counts them): the second pass must not take
    // the entry's first item for a repetition of the first pass's last one.
    addEntries(QDate(2025, 3, 3), 1, 2, 4.0);
    EXPECT_EQ(
        body(print(march()).front()).mid(1, 2),
        (QStringList{"100 | 1101 | DOC 100 | PAGAMENTO DOC 100 LOTE | 4,00", "1101 | PAGAMENTO DOC 100 LOTE | 4,00"}));
}

TEST_F(JournalLayoutTest, TheHistoryIsOneLineOfAtMost350Characters)
{
    addEntries(QDate(2025, 3, 3), 1, 1, 1.0);
    // "PAGAMENTO DOC 100 " and a complement of 400 letters without a blank, then the item's own
    server::exec(suite.db,
                 "UPDATE VORTA_FIS_LANCAMENTO_CONTABIL SET COMPLEMENTO = 'A' || substr(hex(zeroblob(200)), 1, 399) "
                 "WHERE ID_LANCAMENTO_CONTABIL = 100");
    server::exec(suite.db,
                 "UPDATE VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SET COMPLEMENTO = 'FIM' WHERE ID_ITEM_LANCAMENTO = 10000");
    print(march());
    QString history;
    for (const report::DumpText& t : out.pages.front().texts)
        if (std::abs(t.x - (6.35 + 56.6)) < 0.01 && t.y > 40) history += t.text; // the memo's wrapped lines
    // 350 characters, three of them the blanks between the parts; the item's own part cut off
    EXPECT_EQ(history.remove(' ').size(), 347);
    EXPECT_TRUE(history.startsWith("PAGAMENTODOC100A0000")) << history.toStdString();
    EXPECT_FALSE(history.contains("FIM"));
}

TEST_F(JournalLayoutTest, ADayOverAPageCarriesItsTotalsForward)
{
    // 40 entries of debit, credit, debit, each item 1,50: the day debits 120,00 and credits 60,00
    addEntries(QDate(2025, 3, 3), 40, 3, 1.5);
    const std::vector<report::DumpPage> pages = print(march());
    ASSERT_EQ(pages.size(), 2u);

    // the first page ends with the day's debit and credit so far: its items' amounts, by column
    int debits = 0, credits = 0;
    for (const report::DumpText& t : pages[0].texts)
        if (t.text == "1,50") (t.x + t.width > 6.35 + 168 ? credits : debits) += 1;
    const auto amount = [](int items) { return QString::number(items * 1.5, 'f', 2).replace('.', ','); };
    EXPECT_EQ(footer(pages[0]).first(), "A Transportar  | " + amount(debits) + " | " + amount(credits));
    EXPECT_NE(debits, 2 * credits); // the page ends inside an entry

    // the next page repeats the day header; the day's total holds the whole day
    EXPECT_EQ(body(pages[1]).first(), "Data:  | 03/03/2025");
    EXPECT_EQ(body(pages[1]).last(), "Total do Dia | 120,00 | 60,00");
    EXPECT_FALSE(footer(pages[1]).first().startsWith("A Transportar"));

    // carrying, the footer's row sits 25 px down (with its rule at 23 px); else 8 px (rule 4 px)
    const double footerTop = 297 - 6.35 - 15.1, pixel = 25.4 / 96;
    EXPECT_NEAR(textOf(pages[0], "Página:").y, footerTop + 25 * pixel, 0.01);
    EXPECT_NEAR(textOf(pages[1], "Página:").y, footerTop + 8 * pixel, 0.01);
}

TEST_F(JournalLayoutTest, APageThatEndsWithItsDayCarriesNothing)
{
    // A 121 px header leaves 237.2 mm: the day's header (4.8), 66 items (3.4 each) and its
    // footer (5.3) take 234.5, and the next day's header no longer fits.
    addEntries(QDate(2025, 3, 3), 33, 2, 2.0);
    addEntries(QDate(2025, 3, 4), 1, 2, 7.0);
    const std::vector<report::DumpPage> pages = print(march());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(body(pages[0]).last(), "Total do Dia | 66,00 | 66,00");
    EXPECT_TRUE(footer(pages[0]).first().startsWith("Vorta Sistemas"));
    const double footerTop = 297 - 6.35 - 15.1, pixel = 25.4 / 96;
    EXPECT_NEAR(textOf(pages[0], "Página:").y, footerTop + 8 * pixel, 0.01); // 2.1 mm from the footer's top
    EXPECT_EQ(body(pages[1]).first(), "Data:  | 04/03/2025");
}

TEST_F(JournalLayoutTest, TheDayTotalNeverOpensAPageAlone)
{
    // 68 items fill the 237.2 mm under the day's header (4.8 + 68 x 3.4 = 236.0): the total
    // (5.3) no longer fits. The last item goes over with it; the page before carries the rest.
    addEntries(QDate(2025, 3, 3), 34, 2, 1.0);
    const std::vector<report::DumpPage> pages = print(march());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(footer(pages[0]).first(), "A Transportar  | 34,00 | 33,00");
    EXPECT_EQ(body(pages[1]), (QStringList{"Data:  | 03/03/2025", "1101 | PAGAMENTO DOC 133 LOTE | 1,00",
                                           "Total do Dia | 34,00 | 34,00"}));
}

TEST_F(JournalLayoutTest, ColumnOptionsEmptyTheirColumnsAndWidenTheHistory)
{
    addEntries(QDate(2025, 3, 3), 1, 2, 3.0);
    server::exec(suite.db, "UPDATE VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SET CODIGO_OBJETO_CUSTO = 12, "
                           "ORIGEM_ANALITICA = 'DAB', CODIGO_ANALITICO = 501 WHERE ID_LANCAMENTO_CONTABIL = 100");
    JournalRequest r = march();
    const report::DumpPage with = print(r).front();
    EXPECT_TRUE(with.find("O. Custo") && with.find("Analítico") && with.find("12") && with.find("DAB - 501"));
    EXPECT_NEAR(textOf(with, "PAGAMENTO DOC 100 LOTE").width, 253 * 25.4 / 96, 0.01);

    r.costObjectColumn = r.analyticColumn = false;
    const report::DumpPage without = print(r).front();
    EXPECT_FALSE(without.find("O. Custo") || without.find("Analítico") || without.find("12")
                 || without.find("DAB - 501"));
    const report::DumpText& history = textOf(without, "PAGAMENTO DOC 100 LOTE");
    EXPECT_NEAR(history.width, 316 * 25.4 / 96, 0.01);                       // 83.6 mm, over the analytic column
    EXPECT_NEAR(history.x, textOf(with, "PAGAMENTO DOC 100 LOTE").x, 0.001); // nothing else moves
    EXPECT_NEAR(textOf(without, "1101").x, textOf(with, "1101").x, 0.001);
}

} // namespace
