// The ledger run on the small suite database: its checks and messages, the scratch lists it
// leaves, the header texts and parameters line, the export and the book counters.

#include "db/DatabaseError.h"
#include "frame/DataModule.h"
#include "frame/Failure.h"
#include "ledger/LedgerBook.h"
#include "ledger/tests/LedgerTestSupport.h"
#include "server/SqlExec.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <gtest/gtest.h>

using namespace ledger;
using ledger::testing::cents;
using ledger::testing::RecordingOutput;
using server::testing::scalar;
using Output = LedgerRequest::Output;

namespace {

// Runs the ledger book against the small suite database and compares what it leaves behind with
// exact texts and numbers. Its tests start from a valid January request, change a few fields, call
// run with a recording output, and then read the book's header and request, the recorded rows or
// the database. The book, the database and the recording output last for a whole test, so a later
// run in the same test also has to replace what an earlier one left.
class LedgerRunTest : public ledger::testing::SmallSuiteLedgerTest
{
protected:
    // Gives the numbers stored under a key as one comma-separated text, in the order they were
    // inserted and with repeats kept. The inner query does the ordering, because group_concat by
    // itself promises none. With no rows the result compares equal to an empty string.
    QString list(int key) const
    {
        return scalar(
            suite.db,
            QString("SELECT group_concat(NUMERO, ',') FROM (SELECT NUMERO FROM VORTA_CLAUSULA_IN WHERE CHAVE = %1 "
                    "ORDER BY rowid)")
                .arg(key));
    }
};

// Each case spoils one field of a valid request, so the message belongs to that fault. The run
// hands the message to the output and then throws frame::Abort, which carries the caller out
// without a second report.
TEST_F(LedgerRunTest, ChecksRefuseAndEndTheRunSilently)
{
    struct Case
    {
        const char* name;
        std::function<void(LedgerRequest&)> change;
        const char* message;
        // Whether the refusal also asks for the focus on the branch list; true for the branch
        // faults, false for the date faults.
        bool focusBranches;
        // Branches are listed one by one as they are checked, so those before the bad line stay:
        // "0\n7\n1" leaves "0", since 7 is refused and 1 is not reached.
        const char* branchesListed; // key 1 afterwards
    };
    const Case cases[] = {
        {"no start", [](LedgerRequest& r) { r.from.reset(); }, "Data Inicial ou Data Final Inválida!", false, ""},
        {"no end", [](LedgerRequest& r) { r.to.reset(); }, "Data Inicial ou Data Final Inválida!", false, ""},
        {"end before start", [](LedgerRequest& r) { r.to = QDate(2024, 12, 31); },
         "Data Inicial não pode ser maior que a Data Final!", false, ""},
        {"no branch", [](LedgerRequest& r) { r.branchText.clear(); }, "É necessário informar a filial!", true, ""},
        {"unknown branch", [](LedgerRequest& r) { r.branchText = "0\n7\n1"; },
         "Filial (7) não cadastrada para empresa informada!", true, "0"},
        {"inactive branch as typed", [](LedgerRequest& r) { r.branchText = "1\n 3 "; },
         "Filial ( 3 ) não cadastrada para empresa informada!", true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A run refused for its dates lists no branch, so rows left by an earlier case would
        // otherwise be taken for its own.
        server::exec(suite.db, "DELETE FROM VORTA_CLAUSULA_IN");
        RecordingOutput output;
        LedgerRequest r = january();
        c.change(r);
        EXPECT_THROW(book->run(r, Output::Export, output), frame::Abort);
        EXPECT_EQ(output.refusals, QStringList{QString::fromUtf8(c.message)});
        // value(0) yields false on an empty list, so a missing refusal fails the checks instead of
        // reading out of range.
        EXPECT_EQ(output.focusBranches.value(0), c.focusBranches);
        EXPECT_EQ(list(1), c.branchesListed);
        EXPECT_TRUE(output.rows.isEmpty());
    }

    // a branch line that is not a number is the database's error, not a refusal
    LedgerRequest r = january();
    r.branchText = "abc";
    EXPECT_THROW(book->run(r, Output::Export, out), db::DatabaseError);
    EXPECT_TRUE(out.refusals.isEmpty());

    // equal dates are a one-day period
    r = january();
    r.to = r.from;
    book->run(r, Output::Export, out);
    EXPECT_EQ(book->header.periodo, "01/01/2025 a 01/01/2025");
    EXPECT_TRUE(out.refusals.isEmpty());
}

// A run stores the branch lines under key 1 and the counterpart accounts to disregard under key
// 99. Both come from free text, so the cases cover blank lines, spaces, carriage returns and
// repeats.
TEST_F(LedgerRunTest, ScratchListsAndBranchCaption)
{
    struct Case
    {
        const char* branches;
        // A single line gives the head office's fixed caption or the branch's code and name, two
        // lines give the codes joined by " / ", and blank lines alone give an empty caption.
        const char* caption;
        const char* listed;
    };
    // company 1 has two active branches (codes 1 and 2), the head office, and branch 3 no longer
    // active: every active branch brings it into the list
    const Case cases[] = {
        {"0\n1\n2", "< Todas >", "0,1,2,3"}, {"1\n1\n0", "< Todas >", "1,1,0"}, // a code typed twice counts twice
        {"0\r\n1", "0 / 1", "0,1"},          {"0", "< Matriz >", "0"},
        {" 1", "1-ALFA FILIAL NORTE", "1"},  {"\n  \n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.branches);
        LedgerRequest r = january();
        r.branchText = c.branches;
        book->run(r, Output::Export, out);
        EXPECT_EQ(book->header.filial, QString::fromUtf8(c.caption));
        // Nothing is deleted between these cases, so equality also shows that a run replaces the
        // rows of key 1 and does not add to them.
        EXPECT_EQ(list(1), c.listed);
    }
    EXPECT_EQ(out.rows.size(), 1) << "no branch listed: only the heading";

    LedgerRequest r = january();
    // Unlike a branch line, a line here that is not a number raises no error: "abc" is stored as
    // 0, the empty line is skipped, and the list becomes "0,1102".
    r.disregardText = "abc\n\n1102\n";
    book->run(r, Output::Export, out);
    EXPECT_EQ(list(99), "0,1102");
    // The query parameter follows the list: 1 when key 99 has entries, 0 when the text held only
    // blank lines.
    EXPECT_EQ(book->data.Q_Relatorio.param("DESCONSIDERA_CONTRA").value.toDouble(), 1);
    r.disregardText = "\n \n";
    book->run(r, Output::Export, out);
    EXPECT_EQ(list(99), "");
    EXPECT_EQ(book->data.Q_Relatorio.param("DESCONSIDERA_CONTRA").value.toDouble(), 0);
}

// The parameters line starts with the range of the chosen kind and adds the enabled filters,
// separated by " - ". The break caption depends on the kind alone.
TEST_F(LedgerRunTest, HeaderTextsAndParametersLine)
{
    struct Case
    {
        const char* name;
        std::function<void(LedgerRequest&)> options;
        const char* caption;
        const char* parameters;
    };
    const Case cases[] = {
        {"accounts", [](LedgerRequest& r) { r.accountFrom = 1101, r.accountTo = 1102; },
         "Conta: ", "Conta Contábil : 1101 a 1102"},
        {"cost objects with an analytical filter",
         [](LedgerRequest& r) {
             r.kind = Kind::CostObject, r.objectFrom = 10, r.objectTo = 12;
             // The origin index selects the suffix in brackets: 2 prints DAF here, and 0 prints
             // DAB in the next case.
             r.filterAnalytic = true, r.filterOrigin = 2, r.filterAnalyticFrom = 701, r.filterAnalyticTo = 701;
         },
         "Objeto Custo: ", "Objeto Custo : 10 a 12 - Código Analítico (DAF) : 701 a 701"},
        {"analytical codes with account and object filters",
         [](LedgerRequest& r) {
             // Codes are doubles printed with a decimal comma and no padding, so 501 stays "501"
             // and 501.5 becomes "501,5".
             r.kind = Kind::Analytic, r.origin = 0, r.analyticFrom = 501, r.analyticTo = 501.5;
             r.filterAccount = true, r.filterAccountFrom = 1000, r.filterAccountTo = 2000;
             r.filterObject = true, r.filterObjectFrom = 0, r.filterObjectTo = 99;
         },
         "Analítico: ", "Código Analítico (DAB) : 501 a 501,5 - Conta Contábil : 1000 a 2000 - Objeto Custo : 0 a 99"},
        {"classifications",
         [](LedgerRequest& r) {
             r.kind = Kind::Classification, r.order = 0, r.classificationFrom = "1", r.classificationTo = "2.01";
         },
         "Classificação:  ", "Classificação :   1 a 2.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerRequest r = january();
        c.options(r);
        book->run(r, Output::Export, out);
        EXPECT_EQ(book->header.breakCaption, QString::fromUtf8(c.caption));
        EXPECT_EQ(book->header.parametros, QString::fromUtf8(c.parameters));
    }
    EXPECT_EQ(book->header.empresa, "1-ALFA COMERCIO LTDA");
    EXPECT_EQ(book->header.periodo, "01/01/2025 a 31/01/2025");

    // closings released in February and not reprocessed show in the message line
    book->run(january(), Output::Export, out);
    EXPECT_TRUE(book->header.msgVisible);
    EXPECT_EQ(book->header.msg, QString::fromUtf8("Os dados deste relatório podem estar inconsistentes, pois houve "
                                                  "liberação de fechamento nos dias 01/02/2025, 03/02/2025 que ainda "
                                                  "não foram reprocessadas."));
    LedgerRequest march = january();
    march.from = QDate(2025, 3, 1), march.to = QDate(2025, 3, 31);
    book->run(march, Output::Export, out);
    // The book still held January's warning, so this also proves that a run clears the old
    // message. The releases of 1 and 3 February lie before March begins.
    EXPECT_FALSE(book->header.msgVisible);
    EXPECT_EQ(book->header.msg, "");

    // a summary of accounts leaves the whole classification range in its fields
    LedgerRequest summary = january();
    summary.groupAll = true;
    book->run(summary, Output::Export, out);
    // Read from the book's own request, because the run fills in the range there; january() sets
    // no classification.
    EXPECT_EQ(book->request.classificationFrom, "0");
    EXPECT_EQ(book->request.classificationTo, "9999999999999999");
}

// With no entry in the period there is no row to carry a balance, so the header holds it as text.
// A debit balance ends in D, a credit balance in C, and zero has no letter.
TEST_F(LedgerRunTest, EmptyLedgerShowsTheSelectionsBalanceBroughtForward)
{
    LedgerRequest r = january();
    r.from = QDate(2025, 3, 1), r.to = QDate(2025, 3, 31); // no entry in March
    r.accountFrom = 1101, r.accountTo = 1101;
    book->run(r, Output::Export, out);
    // 1000,00 opening + 100,00 - 50,00 in January + 40,00 + 10,50 in February
    EXPECT_EQ(book->header.saldoAnteriorVazio, "1.100,50 D");
    r.accountFrom = 2101, r.accountTo = 2101;
    book->run(r, Output::Export, out);
    EXPECT_EQ(book->header.saldoAnteriorVazio, "250,00 C");
    r.accountFrom = 9000, r.accountTo = 9000;
    book->run(r, Output::Export, out);
    EXPECT_EQ(book->header.saldoAnteriorVazio, "0,00");
}

TEST_F(LedgerRunTest, ExportsCarryTheBalanceBroughtForward)
{
    // detailed: the running balance of each account continues from its opening balance
    book->run(january(), Output::Export, out);
    ASSERT_EQ(out.rows[0].size(), 16);
    EXPECT_EQ(out.column("Conta"), (QStringList{"1101", "1101", "1102", "2101", "3101"}));
    // Account 1101 opens at 1000, so its rows read 1000 + 100 = 1100 and 1100 - 50 = 1050. Account
    // 1102 then starts from its own opening balance. Credit balances are negative here, where the
    // header would write "250,00 C".
    EXPECT_EQ(out.column("Saldo"), (QStringList{"1100", "1050", "300", "-250", "-100"}));

    // summary: one line per group with the summary's five columns, unfiltered afterwards
    LedgerRequest r = january();
    r.groupAll = true;
    book->run(r, Output::Export, out);
    // The filter on Q_Resumo must be in force while the rows are exported and gone afterwards,
    // hence the two checks.
    EXPECT_TRUE(out.exportedFiltered);
    EXPECT_FALSE(book->data.Q_Resumo.isFiltered());
    EXPECT_EQ(out.rows[0], (QStringList{"Classificação", "Lançamentos", "Débito", "Crédito", "Saldo"}));
    EXPECT_EQ(out.column("Classificação"),
              (QStringList{"1101 - CAIXA", "1102 - BANCOS", "2101 - FORNECEDORES", "3101 - RECEITA DE VENDAS"}));
    EXPECT_EQ(out.column("Lançamentos"), (QStringList{"2", "1", "1", "1"}));
    // The group's balance is the closing one: 1101 shows 1050, the last running balance of its
    // detailed rows.
    EXPECT_EQ(out.column("Saldo"), (QStringList{"1050", "300", "-250", "-100"}));
}

// The command line's export writes each row as it is read, its SALDO_FINAL completed just
// before: the same file as when every row is read and completed first, also when the rows are
// many more than are read at a time.
TEST_F(LedgerRunTest, AnExportWrittenAsItsRowsAreReadIsTheSameFile)
{
    // Adds 3000 January entries with a debit and a credit item of equal value, 6000 items in all.
    // Item ids are even for debits and odd for credits, so they cannot collide: entry 101 gets
    // items 1202 and 1203, both of 4 + 0.12 = 4.12. Days run from 1 to 28, which keeps every entry
    // inside the period.
    server::exec(suite.db, R"SQL(
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 3000)
INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL
SELECT 100 + I, 1, printf('2025-01-%02d 00:00:00', 1 + I % 28), 'C', I, 1, 'DOC ' || I, 'LOTE', NULL,
       '2025-01-31 12:00:00', 'MARIA' FROM N;
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL
SELECT 1000 + 2 * ID_LANCAMENTO_CONTABIL, ID_LANCAMENTO_CONTABIL, 4 + ID_LANCAMENTO_CONTABIL % 2, NULL, NULL, '.',
       NULL, (ID_LANCAMENTO_CONTABIL % 97) + 0.01 * (ID_LANCAMENTO_CONTABIL % 89), 'D', NULL
  FROM VORTA_FIS_LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO_CONTABIL > 100;
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL
SELECT 1001 + 2 * ID_LANCAMENTO_CONTABIL, ID_LANCAMENTO_CONTABIL, 7 + ID_LANCAMENTO_CONTABIL % 2, 1, NULL, '.',
       NULL, (ID_LANCAMENTO_CONTABIL % 97) + 0.01 * (ID_LANCAMENTO_CONTABIL % 89), 'C', NULL
  FROM VORTA_FIS_LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO_CONTABIL > 100;
)SQL");
    // Records like its base, so the rows can be compared directly, but exportsAsRead makes the run
    // write rows while it reads them.
    struct AsRead : RecordingOutput
    {
        bool exportsAsRead() const override { return true; }
        int rowsKeptBehind() const override { return 10; }
    };
    for (const Kind kind : {Kind::Account, Kind::Classification}) {
        LedgerRequest r = january();
        // The classification range serves the second kind; the account run takes its range from
        // january(), accounts 0 to 9999.
        r.kind = kind, r.order = 0, r.classificationFrom = "1", r.classificationTo = "3.01.01.001";
        book->run(r, Output::Export, out);
        AsRead asRead;
        book->run(r, Output::Export, asRead);
        EXPECT_GT(out.rows.size(), 6000);
        EXPECT_EQ(asRead.rows, out.rows);
    }
}

TEST_F(LedgerRunTest, BookCountersAreWrittenBackOnlyWhereTheYearHasARow)
{
    // Queries the table again at every call, giving book number and last page as "3/250", so it
    // shows what is stored and not what the book holds in memory.
    auto counters = [&] {
        return scalar(suite.db, "SELECT NUMERO_LIVRO_RAZAO || '/' || ULTIMA_PAGINA_RAZAO FROM "
                                "VORTA_FIS_CONFIGURACAO_EXERCICIO WHERE CODIGO_EMPRESA = 1");
    };
    LedgerRequest r = january();
    r.numbering = r.writeNumbering = true;

    // a cancelled print dialog prints nothing and still writes the stored counters back
    book->numero_livro = 99, book->pagina_livro = 99; // left by an earlier company or year
    out.printAnswer = false;
    book->run(r, Output::Print, out);
    EXPECT_EQ(out.printDialogs, 1);
    EXPECT_EQ(out.prints, 0);
    // Had the run not read the stored counters first, the 99s set above would have been written
    // here.
    EXPECT_EQ(counters(), "3/250");

    book->Pesquisa_Numero_Livro();
    EXPECT_EQ(book->numero_livro, 3);
    EXPECT_EQ(book->pagina_livro, 250);
    EXPECT_EQ(book->pagina_maxima, 0);

    // no fiscal year holds the last day: nothing is read, nothing is updated
    r.from = QDate(2026, 1, 1), r.to = QDate(2026, 1, 31);
    book->run(r, Output::Export, out);
    // The 3 from the previous read is reset to 0, and that 0 must not reach the stored row, as the
    // next check shows.
    EXPECT_EQ(book->numero_livro, 0);
    EXPECT_EQ(counters(), "3/250");
}

TEST_F(LedgerRunTest, APeriodWithoutItemsPrintsNoBook)
{
    LedgerRequest r = january();
    r.from = QDate(2025, 3, 1), r.to = QDate(2025, 3, 31);
    // The dialog would be accepted, so the absence of prints comes from the abort and not from a
    // cancelled dialog. An export of the same empty period does finish.
    out.printAnswer = true;
    for (Output output : {Output::Print, Output::Preview}) EXPECT_THROW(book->run(r, output, out), frame::Abort);
    // the message names the range and the period
    const QString said = QString::fromUtf8("Nenhum lançamento no período: nenhuma conta, objeto de custo ou código da "
                                           "faixa escolhida (Conta Contábil : 0 a 9999) teve movimento de 01/03/2025 "
                                           "a 31/03/2025.");
    // The message goes to informed, not refusals, and the output is shared by both runs, so it
    // appears twice.
    EXPECT_EQ(out.informed, (QStringList{said, said}));
    EXPECT_EQ(out.prints + out.previews, 0);
}

TEST(ClassificacaoParaNumero, ReadsTheFirstDotAsTheDecimalComma)
{
    const std::pair<const char*, double> cases[] = {
        {"1.01.02.003", 1.0102003}, {"12.3", 12.3}, {"1.2.3", 1.23}, {"0", 0}, {"abc", 0}, {"", 0}, {".5", 0},
        {"9999999999999999", 1e16}, {"7", 7},
    };
    for (const auto& [text, number] : cases)
        EXPECT_DOUBLE_EQ(LedgerBook::ClassificacaoParaNumero(text), number) << text;
}

} // namespace
