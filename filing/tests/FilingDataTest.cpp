/*
 * Checks three kinds of filing data against the small suite's database: the chart of accounts with
 * inherited natures, the statement lines built on that chart, and the record of delivered books.
 * The chart is loaded first, since the statement lines take it as input and their lookups are
 * asked with accounts from it. Within a case the order of steps matters: later expectations rest
 * on rows that earlier steps stored or were refused.
 */
#include "filing/Chart.h"
#include "filing/StatementLines.h"
#include "filing/tests/FilingFixture.h"
#include "forms/DeliveredBooks.h"
#include "frame/Failure.h"

namespace filing {
namespace {

using FilingDataTest = testing::FilingFixture;

TEST_F(FilingDataTest, AnAccountTakesTheNatureOfItsNearestListedAncestor)
{
    const Chart chart = Chart::load(database, 1);
    ASSERT_TRUE(chart.hasNatures());
    struct Row
    {
        const char* classification;
        const char* nature;
        const char* parent;
        bool synthetic;
    };
    const Row rows[] = {
        {"1", "01", "", true},
        {"1.01.01.001", "01", "1.01.01", false}, // three levels below the listed "1"
        {"2.01.01.001", "02", "2", false},       // its parent is the nearest account, not a level
        {"2.03.01.001", "03", "2", false},       // "2.03" is listed though no account has it
        {"3.01.01.001", "04", "", false},        // no account above it
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.classification);
        const ChartAccount* a = chart.byClassification(r.classification);
        // A missing account must end the test here, because the next lines read through the
        // pointer.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->nature, r.nature);
        EXPECT_EQ(a->parent, r.parent);
        EXPECT_EQ(a->synthetic, r.synthetic);
    }
    // The day is that of the nature row for "3", which account 3101 inherits along with the
    // nature; the fixture's other nature rows carry 2020-01-01.
    EXPECT_EQ(chart.byNumber(3101)->included, QDate(2021, 6, 1));
    EXPECT_EQ(chart.byNumber(2301)->level, 4);

    // A prefix counts only when it ends at a dot: "1.1" begins the text "1.10" but is not above it
    // in the chart.
    EXPECT_TRUE(covers("1.1", "1.1.01"));
    EXPECT_FALSE(covers("1.1", "1.10"));
    // A company without accounts loads as an empty chart instead of failing.
    EXPECT_TRUE(Chart::load(database, 2).accounts().empty());
}

// The same chart is loaded twice into statement lines: first while no line is listed for the
// company, so they are derived, then after lines have been inserted, which replace the derived
// ones entirely.
TEST_F(FilingDataTest, StatementLinesListedOrDerivedFromTheChartsTopLevels)
{
    const Chart chart = Chart::load(database, 1);
    const StatementLines derived = StatementLines::load(database, 1, chart);
    ASSERT_TRUE(derived.derived());
    // Each line becomes one string, so order and fields are compared together. An empty parent
    // shows as two spaces: "BP A T  A 1" is a total of group A at level 1 with no parent.
    QStringList shown;
    for (const StatementLine& l : derived.lines())
        shown << QString("%1 %2 %3 %4 %5 %6").arg(l.statement, l.code, l.type, l.parent, l.group).arg(l.level);
    // the small chart has "1.01" under assets and no second level elsewhere
    EXPECT_EQ(shown, QStringList({"BP A T  A 1", "BP P T  P 1", "BP 1.01 D A A 2", "DRE R T   1"}));
    EXPECT_EQ(derived.lineOf(*chart.byNumber(1101))->code, "1.01");
    // Only the total P stands above this account, and lineOf answers null instead of falling back
    // on a total.
    EXPECT_EQ(derived.lineOf(*chart.byNumber(2101)), nullptr);

    server::exec(suite.db, R"SQL(
INSERT INTO LIVROS_LINHA_DEMONSTRACAO VALUES
  (1, 'BP', '1', 'ATIVO', 1, NULL, 'T', 'A', 1), (1, 'BP', '11', 'DISPONIBILIDADES', 2, '1', 'D', 'A', 2),
  (1, 'BP', '12', 'BANCOS', 2, '1', 'D', 'A', 3), (1, 'DRE', '3', 'RESULTADO', 1, NULL, 'T', 'R', 1),
  (1, 'DRE', '31', 'RECEITAS', 2, '3', 'D', 'R', 2);
INSERT INTO LIVROS_LINHA_DEMONSTRACAO_CONTA VALUES (1, '1.01', '11'), (1, '1.01.01.002', '12'), (1, '3', '31');
)SQL");
    // Loaded anew, since `derived` was built before these rows existed.
    const StatementLines listed = StatementLines::load(database, 1, chart);
    EXPECT_FALSE(listed.derived());
    EXPECT_EQ(listed.lines().size(), 5u);
    EXPECT_EQ(listed.lineOf(*chart.byNumber(1101))->code, "11");
    EXPECT_EQ(listed.lineOf(*chart.byNumber(1102))->code, "12"); // the longest prefix wins
    EXPECT_EQ(listed.lineOf(*chart.byNumber(3101))->group, "R");
    EXPECT_EQ(listed.lineOf(*chart.byNumber(2101)), nullptr);
}

TEST_F(FilingDataTest, APeriodIsDeliveredOnceByEachKindOfBook)
{
    // Records one delivery in its own write transaction. The rollback ends a refused attempt, so
    // the next call can begin a write again, and the rethrow lets the caller examine the refusal.
    const auto deliver = [&](const QString& kind, QDate from, QDate to, const QString& hash = {},
                             const QString& replacing = {}) {
        database.beginWrite();
        try {
            forms::recordDelivery(database, 1, {kind, 1, from, to, {}, {}, hash}, replacing);
        } catch (...) {
            database.rollback();
            throw;
        }
        database.commit();
    };
    deliver(forms::book::journal, QDate(2025, 1, 1), QDate(2025, 6, 30));
    deliver(forms::book::ledger, QDate(2025, 1, 1), QDate(2025, 12, 31));  // another kind
    deliver(forms::book::journal, QDate(2025, 7, 1), QDate(2025, 12, 31)); // the next period
    // the paper and the digital journal are one series: the days of one are never in the other
    EXPECT_THROW(deliver(forms::book::digitalJournal, QDate(2025, 12, 1), QDate(2025, 12, 31), "AAAA"), frame::Failure);
    deliver(forms::book::digitalJournal, QDate(2026, 1, 1), QDate(2026, 12, 31), "AAAA");
    try {
        // Starts in the middle of the digital journal's 2026, so the refusal must name that book
        // although the new one is on paper.
        deliver(forms::book::journal, QDate(2026, 6, 30), QDate(2026, 7, 31));
        ADD_FAILURE() << "delivered twice";
    } catch (const frame::Failure& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("Diário Geral digital (ECD) nº 1 (01/01/2026")))
            << e.message().toStdString();
    }
    try {
        // Shares just one day, 2025-06-30, with the first journal: both ends of a period belong to
        // it.
        deliver(forms::book::journal, QDate(2025, 6, 30), QDate(2025, 7, 31));
        ADD_FAILURE() << "delivered twice";
    } catch (const frame::Failure& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("Diário Geral nº 1 (01/01/2025 a 30/06/2025")))
            << e.message().toStdString();
    }
    // Another hash alone does not make a file a substitute; the one it replaces has to be named.
    EXPECT_THROW(deliver(forms::book::digitalJournal, QDate(2026, 1, 1), QDate(2026, 12, 31), "BBBB"), frame::Failure);
    // The stored hash is "AAAA" and the one given is "aaaa": they match without regard to case.
    deliver(forms::book::digitalJournal, QDate(2026, 1, 1), QDate(2026, 12, 31), "BBBB", "aaaa"); // a substitute file

    // These two days touch the ledger of 2025, the journal from July and both digital files of
    // 2026, but not the journal that ended in June. The replaced digital file stays on record
    // beside its substitute.
    const std::vector<forms::DeliveredBook> over =
        forms::deliveredBooksOver(database, 1, QDate(2025, 12, 31), QDate(2026, 1, 1));
    QStringList kinds;
    for (const forms::DeliveredBook& b : over) kinds << b.book + " " + b.user;
    EXPECT_EQ(kinds, QStringList({"RAZAO TESTE", "DIARIO TESTE", "ECD TESTE", "ECD TESTE"}));
}

} // namespace
} // namespace filing
