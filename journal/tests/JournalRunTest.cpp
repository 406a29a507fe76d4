// The journal run on the small suite database: its checks and messages, scratch list 1, the
// header's texts, the official counters and what is written back, the export.

#include "frame/Failure.h"
#include "journal/tests/JournalTestSupport.h"
#include "server/testing/QtPrinters.h"

using namespace journal;
using journal::testing::Output;
using server::testing::scalar;

namespace {

class JournalRunTest : public journal::testing::SmallSuiteJournalTest
{
protected:
    QString refusalOf(const JournalRequest& r)
    {
        out.refusals.clear();
        try {
            book->run(r, Output::Print, out);
        } catch (const frame::Abort&) {
            return out.refusals.isEmpty() ? QString("<silent>") : out.refusals.last();
        }
        return QString();
    }
    QString counters()
    {
        return scalar(suite.db, "SELECT NUMERO_LIVRO || '/' || ULTIMA_PAGINA FROM VORTA_FIS_CONFIGURACAO_EXERCICIO "
                                "WHERE CODIGO_EMPRESA = 1");
    }
    void setCounters(int lastPage, int bookSize)
    {
        server::exec(suite.db, QString("UPDATE VORTA_FIS_CONFIGURACAO_EXERCICIO SET ULTIMA_PAGINA = %1, "
                                       "PAGINA_DIARIO = %2")
                                   .arg(lastPage)
                                   .arg(bookSize));
    }
};

TEST_F(JournalRunTest, ChecksRefuseWithTheWindowsMessages)
{
    struct Case
    {
        const char* name;
        std::function<void(JournalRequest&)> change;
        const char* message;
        bool focusBranches;
    } cases[] = {
        {"empty first day", [](JournalRequest& r) { r.from.reset(); }, "Data Inicial ou Data Final Inválida!", false},
        {"empty last day", [](JournalRequest& r) { r.to.reset(); }, "Data Inicial ou Data Final Inválida!", false},
        {"last day first", [](JournalRequest& r) { r.to = QDate(2024, 12, 31); },
         "Data Inicial não pode ser maior que a Data Final!", false},
        {"no branch", [](JournalRequest& r) { r.branchText.clear(); }, "É necessário informar a filial!", true},
        {"unknown branch", [](JournalRequest& r) { r.branchText = "0\n7"; },
         "Filial (7) não cadastrada para empresa informada!", true},
        {"inactive branch", [](JournalRequest& r) { r.branchText = "3"; },
         "Filial (3) não cadastrada para empresa informada!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalRequest r = quarter();
        c.change(r);
        EXPECT_EQ(refusalOf(r), QString::fromUtf8(c.message));
        EXPECT_EQ(out.focusBranches.last(), c.focusBranches);
    }
    EXPECT_EQ(out.prints, 0);

    // one day is a period; the lines accepted before an unknown one stay in scratch list 1
    JournalRequest r = quarter();
    r.from = r.to = QDate(2025, 1, 10);
    EXPECT_EQ(refusalOf(r), QString());
    r.branchText = "1\n7";
    refusalOf(r);
    EXPECT_EQ(scalar(suite.db, "SELECT GROUP_CONCAT(NUMERO) FROM VORTA_CLAUSULA_IN WHERE CHAVE = 1"), "1");
}

TEST_F(JournalRunTest, BranchTextOfTheHeader)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "< Matriz >"},          // one branch: its name
        {"1", "1-ALFA FILIAL NORTE"}, // the branch code and the company's name
        {"0\n1\n2", "<Todas>"},       // every active branch and the head office
        {"2\n\n  \n0", "2 / 0"},      // blank lines add nothing
        {" 1 \n2", "1 / 2"},          // the codes trimmed
    };
    for (const auto& [typed, text] : cases) {
        JournalRequest r = quarter();
        r.branchText = QString::fromUtf8(typed);
        book->run(r, Output::Export, out);
        EXPECT_EQ(book->header.filial, QString::fromUtf8(text)) << typed;
    }
    // scratch list 1 holds the branch ids of the last run
    EXPECT_EQ(scalar(suite.db, "SELECT GROUP_CONCAT(NUMERO) FROM VORTA_CLAUSULA_IN WHERE CHAVE = 1"), "1,2");
}

TEST_F(JournalRunTest, EveryBranchHoldsTheItemsOfABranchDeactivatedSince)
{
    // branch 3 is no longer active, and cannot be typed; an entry of the quarter has an item there
    server::exec(suite.db, "UPDATE VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SET ID_FILIAL = 3 WHERE ID_ITEM_LANCAMENTO = "
                           "(SELECT MIN(ID_ITEM_LANCAMENTO) FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL)");
    JournalRequest r = quarter();
    book->run(r, Output::Export, out);
    EXPECT_EQ(book->header.filial, "<Todas>");
    EXPECT_TRUE(out.column("Filial").contains("3"));
    const int everyItem = scalar(suite.db, "SELECT COUNT(*) FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL I, "
                                           "VORTA_FIS_LANCAMENTO_CONTABIL L WHERE L.ID_LANCAMENTO_CONTABIL = "
                                           "I.ID_LANCAMENTO_CONTABIL AND L.DATA < '2025-04-01'")
                              .toInt();
    EXPECT_EQ(out.rows.size(), size_t(everyItem) + 1); // the headings and every item, whole entries
    // branches typed one by one cover those branches only
    r.branchText = "0\n1";
    book->run(r, Output::Export, out);
    EXPECT_FALSE(out.column("Filial").contains("3"));
}

TEST_F(JournalRunTest, HeadOfThePage)
{
    const std::vector<report::DumpPage> pages = print(quarter());
    ASSERT_EQ(pages.size(), 1u);
    const QStringList head = pages[0].lineTexts().mid(0, 5);
    EXPECT_EQ(
        head,
        (QStringList{
            "Diário Geral",
            "Empresa: | 1 - ALFA COMERCIO LTDA | CNPJ: | 12.345.678/0001-90 | Inscr. Estadual: | 110.042.490.114",
            "Filial: | <Todas>",
            "Período: | 01/01/2025 a 31/03/2025",
            "Utilizar numeração automática | Gravar numeração | Imprime Objeto de Custo | Imprime Código Analítico",
        }));
    EXPECT_EQ(pages[0].checks, 4);
    EXPECT_EQ(pages[0].checked, 2); // the two column options
}

TEST_F(JournalRunTest, ClosingReleaseWarningAndTheHeaderWithoutIt)
{
    // days released and not reprocessed: the warning and the captions at 132 px
    const report::DumpPage with = print(quarter()).front();
    const QStringList lines = with.lineTexts();
    EXPECT_TRUE(lines.contains(QString::fromUtf8(
        "Os dados deste relatório podem estar inconsistentes, pois houve liberação de fechamento nos dias "
        "01/02/2025, 03/02/2025 que ainda não foram reprocessadas.")))
        << lines.join('\n').toStdString();
    const double margin = 6.35, pixel = 25.4 / 96;
    EXPECT_NEAR(textOf(with, "Seq").y, margin + 132 * pixel, 0.01);

    // without: no warning, the captions 25 px up, the day header right under a 121 px header
    withoutReleases();
    const report::DumpPage without = print(quarter()).front();
    EXPECT_FALSE(without.lineTexts().join('\n').contains("inconsistentes"));
    EXPECT_NEAR(textOf(without, "Seq").y, margin + 107 * pixel, 0.01);
    EXPECT_NEAR(textOf(without, "Data: ").y, margin + 121 * pixel + 0.3, 0.01);
}

TEST_F(JournalRunTest, ExportHoldsTheElevenColumnsWhateverTheOptions)
{
    JournalRequest r = quarter();
    r.to = QDate(2025, 1, 31), r.toText = "31/01/2025";
    r.costObjectColumn = r.analyticColumn = false;
    book->run(r, Output::Export, out);
    ASSERT_EQ(out.rows.size(), 6u); // the headings and the five items of January
    EXPECT_EQ(out.rows[0], (QStringList{"Seq", "Obj", "Filial", "Conta", "Documento", "Histórico", "Analítico",
                                        "Débito", "Crédito", "Usuário", "Data Criação"}));
    // E2's first item: the history's four parts joined by blanks, the last one missing
    EXPECT_EQ(out.rows[3], (QStringList{"1", "10", "", "1102", "NF 200", "PAGAMENTO NF 200 COMPRA DE MERCADORIA ",
                                        "DAB - 501", "300", "", "JOAO", "15/01/2025 10:00:00"}));

    // an integrated entry shows the integration's user, not the entry's creator
    r.from = QDate(2025, 2, 1), r.to = QDate(2025, 2, 28);
    book->run(r, Output::Export, out);
    EXPECT_EQ(out.column("Usuário").first(), "INTEGRADOR");
}

TEST_F(JournalRunTest, PageNumbersFollowTheBook)
{
    struct Case
    {
        const char* name;
        bool numbering;
        int lastPage, bookSize;
        const char* firstPage;
        double bookAfter;
    } cases[] = {
        {"no numbering", false, 40, 0, "2", 0},     // the first page prints as 2
        {"numbering", true, 40, 0, "41", 2},        // the book goes on
        {"no book size", true, 999, 0, "1.000", 2}, // page 1000 reads 1.000
        {"over the size", true, 520, 500, "3", 3},  // a new book from page 3, raised once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCounters(c.lastPage, c.bookSize);
        JournalRequest r = quarter();
        r.numbering = c.numbering;
        EXPECT_EQ(pageNumber(print(r).front()), c.firstPage);
        EXPECT_EQ(book->numero_livro, c.bookAfter);
    }
    EXPECT_EQ(counters(), "2/520"); // nothing written without "Gravar numeração"

    // no fiscal year holds the period's last day: book 0 from page 1, and no row updated
    addEntries(QDate(2026, 1, 10), 1, 2, 1.0);
    JournalRequest r = quarter();
    r.from = QDate(2026, 1, 1), r.to = QDate(2026, 1, 31);
    r.numbering = r.writeNumbering = true;
    EXPECT_EQ(pageNumber(print(r).front()), "1");
    EXPECT_EQ(counters(), "2/520");
}

TEST_F(JournalRunTest, APeriodWithoutItemsPrintsNoBook)
{
    JournalRequest r = quarter();
    r.from = QDate(2025, 3, 1), r.to = QDate(2025, 3, 31);
    r.writeNumbering = true;
    EXPECT_THROW(book->run(r, Output::Print, out), frame::Abort);
    EXPECT_THROW(book->run(r, Output::Preview, out), frame::Abort);
    EXPECT_EQ(out.informed, (QStringList{"Nenhum lançamento no período", "Nenhum lançamento no período"}));
    EXPECT_EQ(out.prints + out.previews, 0);
    EXPECT_EQ(counters(), "2/40");
}

TEST_F(JournalRunTest, PrintedPagesAreWrittenBackAndNothingElse)
{
    withoutReleases();
    addEntries(QDate(2025, 3, 10), 150, 2, 1.0); // 300 items of the one day: five pages
    setCounters(10, 0);
    JournalRequest r = quarter();
    r.writeNumbering = true; // "Gravar numeração" alone also reads the stored counters

    // a preview alone, an export and a cancelled print use no pages
    book->run(r, Output::Preview, out);
    EXPECT_EQ(out.previews, 1);
    book->run(r, Output::Export, out);
    out.printAnswer = false;
    book->run(r, Output::Print, out);
    EXPECT_EQ(out.prints, 0);
    EXPECT_EQ(counters(), "2/10");

    out.printAnswer = true;
    const std::vector<report::DumpPage> pages = print(r);
    ASSERT_EQ(pages.size(), 5u);
    QStringList numbers;
    for (const report::DumpPage& p : pages) numbers << pageNumber(p);
    EXPECT_EQ(numbers, (QStringList{"11", "12", "13", "14", "15"}));
    EXPECT_EQ(counters(), "2/15");

    // the next print goes on where this one ended
    numbers.clear();
    for (const report::DumpPage& p : print(r)) numbers << pageNumber(p);
    EXPECT_EQ(numbers.first(), "16");
    EXPECT_EQ(counters(), "2/20");

    // a book of 15 pages is full after its 15th: the print goes on in the next book, from 3
    setCounters(13, 15);
    numbers.clear();
    for (const report::DumpPage& p : print(r)) numbers << pageNumber(p);
    EXPECT_EQ(numbers, (QStringList{"14", "15", "3", "4", "5"}));
    EXPECT_EQ(counters(), "3/5");
}

} // namespace
