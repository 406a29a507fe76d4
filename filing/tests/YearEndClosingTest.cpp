/*
 * Closes and reopens fiscal years on the small suite and checks the entry, its items, the stored
 * balances and the refusals. closeFiscalYear posts items that bring each result balance to zero
 * against the retained-earnings account, and undoClosing takes them away again. Both depend on
 * state outside the year itself: neighbouring years must be closed in order and undone in reverse,
 * and a delivered book over the closing day blocks either one. Most checks read the tables
 * directly instead of relying on the returned summary.
 */
#include "filing/YearEndClosing.h"
#include "filing/tests/FilingFixture.h"
#include "forms/DeliveredBooks.h"
#include "frame/Failure.h"
#include "server/Schema.h"

#include <QDate>
#include <functional>

namespace filing {
namespace {

using testing::FilingFixture;

// Lists the closing's items as one string in the order they were posted, which the sorted inner
// query provides. IFNULL is needed because joining text with a null gives null, and group_concat
// would then drop the item without a trace.
const char* const itemsOfClosing = R"SQL(
SELECT group_concat(C.CONTA || ' ' || I.TIPO || ' ' || printf('%.2f', I.VALOR) || ' filial '
                    || IFNULL(I.ID_FILIAL, '-') || ' objeto ' || IFNULL(I.CODIGO_OBJETO_CUSTO, '-'), '; ')
  FROM (SELECT * FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL ORDER BY ID_ITEM_LANCAMENTO) I
  JOIN VORTA_FIS_CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = I.CODIGO_CONTA_CONTABIL
  JOIN LIVROS_ESPECIE_LANCAMENTO K ON K.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL AND K.ESPECIE = 'E'
)SQL";

// Lists the balances stored for the closing day as account:branch:balance. group_concat over no
// rows is null, so the outer IFNULL makes an empty day read as an empty string.
const char* const storedBalancesOfTheYearsEnd = R"SQL(
SELECT IFNULL(group_concat(CODIGO_CONTA_CONTABIL || ':' || IFNULL(ID_FILIAL, '-') || ':' || SALDO, ' '), '')
  FROM (SELECT * FROM VORTA_FIS_SALDO_CONTA_DIA WHERE DATA = '2025-12-31 00:00:00'
         ORDER BY CODIGO_CONTA_CONTABIL, ID_FILIAL, SALDO)
)SQL";

using YearEndClosingTest = FilingFixture;

TEST_F(YearEndClosingTest, ZeroesEachResultBalanceAgainstTheRetainedEarningsOfItsBranch)
{
    const ClosingSummary summary = closeFiscalYear(database, 1, 2025);
    EXPECT_EQ(summary.day, QDate(2025, 12, 31));
    // The revenue account holds two separate balances, one at branch 1 and one on a cost object,
    // and each is closed by itself. Each gets its own counterpart, hence four items.
    EXPECT_EQ(summary.resultLines, 2);
    EXPECT_EQ(summary.items, 4);
    // Credits count as negative: -100.00 - 10.50 = -110.50.
    EXPECT_EQ(summary.result, -110.5); // a profit: the revenue's credit
    EXPECT_EQ(summary.retainedEarnings, 2301);

    // revenue 3101 held a credit of 100,00 at branch 1 and 10,50 on cost object 20 at the head office
    EXPECT_EQ(scalar(itemsOfClosing), "3101 D 100.00 filial 1 objeto -; 3101 D 10.50 filial - objeto 20; "
                                      "2301 C 10.50 filial - objeto -; 2301 C 100.00 filial 1 objeto -");
    EXPECT_EQ(scalar("SELECT DATA || ' ' || ORIGEM || ' ' || SEQUENCIAL_DIA || ' ' || DOCUMENTO || ' ' || "
                     "(SELECT DESCRICAO FROM VORTA_FIS_HISTORICO H WHERE H.ID_HISTORICO = L.ID_HISTORICO) "
                     "FROM VORTA_FIS_LANCAMENTO_CONTABIL L WHERE ID_LANCAMENTO_CONTABIL = 5"),
              "2025-12-31 00:00:00 Z 1 ENC 2025 ENCERRAMENTO DO EXERCICIO");
    // the day's stored balances follow the items, so the next year opens the result accounts at zero
    EXPECT_EQ(scalar(storedBalancesOfTheYearsEnd), "8:-:10.5 8:1:100 9:-:-10.5 9:1:-100");
    // Code 8 is the internal code of account 3101. Its history and the closing cancel out; the
    // text is "0.0" because SQLite's SUM over real numbers gives a real.
    EXPECT_EQ(scalar("SELECT SUM(SALDO) FROM VORTA_FIS_SALDO_CONTA WHERE CODIGO_CONTA_CONTABIL = 8"), "0.0");

    // closed once only; undone, it leaves the books as they were and can be closed again
    EXPECT_THROW(closeFiscalYear(database, 1, 2025), frame::Failure);
    // The undo reports the entry it removed, so its id must equal the one the closing returned.
    const ClosingSummary undone = undoClosing(database, 1, 2025);
    EXPECT_EQ(undone.entry, summary.entry);
    EXPECT_EQ(scalar(storedBalancesOfTheYearsEnd), "");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO_CONTABIL = 5"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LIVROS_ESPECIE_LANCAMENTO"), "0");
    EXPECT_THROW(undoClosing(database, 1, 2025), frame::Failure);
    // Four items again show that the undo restored both open balances, not just the entry's
    // absence.
    EXPECT_EQ(closeFiscalYear(database, 1, 2025).items, 4);
}

// Each case spoils one precondition, expects the message that names it and then compares row
// counts. The cases use a FilingSuite of their own instead of a shared fixture, so one case's
// changes cannot cause the next one's refusal.
TEST(YearEndClosingRefusals, RefusesWhatItCannotCloseAndChangesNothing)
{
    struct Case
    {
        const char* why;
        const char* setUp;
        int year;
        const char* message;
    };
    const Case cases[] = {
        {"no fiscal year", "", 2024, "não tem exercício que termine em 2024"},
        {"no natures", "DELETE FROM LIVROS_NATUREZA_CONTA", 2025, "naturezas das contas"},
        {"no retained-earnings account", "UPDATE LIVROS_EMPRESA_REGISTRO SET CONTA_LUCROS_ACUMULADOS = NULL", 2025,
         "CONTA_LUCROS_ACUMULADOS"},
        {"a synthetic account", "UPDATE LIVROS_EMPRESA_REGISTRO SET CONTA_LUCROS_ACUMULADOS = 2", 2025,
         "não é uma conta analítica"},
        {"a result account", "UPDATE LIVROS_EMPRESA_REGISTRO SET CONTA_LUCROS_ACUMULADOS = 3101", 2025, "natureza 04"},
        {"a delivered journal over the day",
         "INSERT INTO LIVROS_LIVRO_ENTREGUE VALUES (1, 'DIARIO', 2, '2025-07-01 00:00:00', '2025-12-31 00:00:00', "
         "'2026-01-10 00:00:00', 'MARIA', NULL)",
         2025, "Diário Geral nº 2"},
    };
    // Counts entries, items and history texts together, so a refusal that came after only one of
    // them was written would still show.
    const char* const counts = "SELECT COUNT(*) || ' ' || (SELECT COUNT(*) FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL) || "
                               "' ' || (SELECT COUNT(*) FROM VORTA_FIS_HISTORICO) FROM VORTA_FIS_LANCAMENTO_CONTABIL";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testing::FilingSuite s;
        // A case without preparation skips the call, so no empty statement is executed.
        if (*c.setUp) server::exec(s.suite.db, c.setUp);
        const QString before = s.scalar(counts);
        // The thrown type and the text are both checked: any other exception escapes and fails the
        // test, and a refusal for the wrong reason lacks the expected words.
        try {
            closeFiscalYear(s.database, 1, c.year);
            ADD_FAILURE() << "closed";
        } catch (const frame::Failure& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(s.scalar(counts), before);
    }
}

// The closing has to come before the delivery, since a delivered journal over the day would refuse
// the closing as well.
TEST_F(YearEndClosingTest, AClosingUnderADeliveredBookCannotBeUndone)
{
    closeFiscalYear(database, 1, 2025);
    // recordDelivery is called inside a write transaction that the caller opens and commits.
    database.beginWrite();
    forms::recordDelivery(database, 1,
                          {forms::book::digitalJournal, 1, QDate(2025, 1, 1), QDate(2025, 12, 31), {}, {}, "AB12"});
    database.commit();
    try {
        undoClosing(database, 1, 2025);
        ADD_FAILURE() << "undone";
    } catch (const frame::Failure& e) {
        EXPECT_TRUE(e.message().contains("ECD")) << e.message().toStdString();
    }
    // The refused undo leaves the closing's mark in place.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LIVROS_ESPECIE_LANCAMENTO"), "1");
}

// Works with three fiscal years in a row. 2025 has the suite's results, 2026 gets one sale of 20,
// and 2024 only exists so that closing it out of order can be refused.
TEST_F(YearEndClosingTest, YearsCloseInOrderAndOnlyTheCompanysBalancesAreMadeAgain)
{
    server::exec(suite.db, R"SQL(
INSERT INTO VORTA_FIS_CONFIGURACAO_EXERCICIO VALUES
  (1, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 1, 0, 0, 1, 0, 0),
  (1, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 4, 0, 0, 3, 0, 0);
INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES
  (5, 1, '2026-03-02 00:00:00', 'C', 1, 2, 'NF 300', 'VENDA', NULL, '2026-03-02 09:00:00', 'MARIA');
INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES
  (51, 5, 4, NULL, NULL, '.', NULL, 20, 'D', NULL), (52, 5, 8, NULL, NULL, NULL, NULL, 20, 'C', NULL);
)SQL");
    // The entry above was inserted straight into the tables, so the stored balances must be
    // computed again before a closing reads them.
    server::rebuildStoredBalances(suite.db);
    // Added after the rebuild because no entry stands behind this balance of 77. If a closing made
    // the whole day again for every company, the balance would not survive.
    server::exec(suite.db, R"SQL(
INSERT INTO VORTA_FIS_CONTA_CONTABIL VALUES (10, 2, 1101, '1.01.01.001', 'CAIXA DA BETA');
INSERT INTO VORTA_FIS_SALDO_CONTA_DIA VALUES (10, NULL, NULL, '.', NULL, '2025-12-31 00:00:00', 77, 0);
)SQL");
    // Runs an action that must be refused and checks that the refusal contains the given words; an
    // action that returns normally is reported as a failure.
    const auto refused = [&](const std::function<void()>& what, const char* message) {
        try {
            what();
            ADD_FAILURE() << "done";
        } catch (const frame::Failure& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(message))) << e.message().toStdString();
        }
    };
    // 2025 holds results and no closing: 2026 would close both
    refused([&] { closeFiscalYear(database, 1, 2026); }, "O exercício anterior, terminado em 31/12/2025");
    closeFiscalYear(database, 1, 2025);
    // another company's balances of the day are not the closing's to make again
    EXPECT_EQ(scalar("SELECT SALDO FROM VORTA_FIS_SALDO_CONTA_DIA WHERE CODIGO_CONTA_CONTABIL = 10"), "77");
    refused([&] { closeFiscalYear(database, 1, 2024); }, "o exercício seguinte já foi encerrado em 31/12/2025");
    // 2026's revenue, kept without an analytical origin, closes under its own key
    const ClosingSummary next = closeFiscalYear(database, 1, 2026);
    // Only the 20 credited in 2026: the 110.50 of 2025 was already closed.
    EXPECT_EQ(next.result, -20);
    // Sums per analytical origin, not per account. Had the closing posted its debit under ".", the
    // group without origin would keep -20 and the "." group +20, while the account's total would
    // still be zero. No group may remain, which reads as an empty string.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VORTA_FIS_SALDO_CONTA WHERE CODIGO_CONTA_CONTABIL = 8 AND DATA >= "
                     "'2026-01-01' GROUP BY IFNULL(ORIGEM_ANALITICA, '?') HAVING SUM(SALDO) <> 0"),
              "");
    // The newest closing must go first, the reverse of the order in which the years were closed.
    refused([&] { undoClosing(database, 1, 2025); }, "desfaça antes os encerramentos posteriores a 2025");
    undoClosing(database, 1, 2026);
    undoClosing(database, 1, 2025);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LIVROS_ESPECIE_LANCAMENTO"), "0");
}

} // namespace
} // namespace filing
