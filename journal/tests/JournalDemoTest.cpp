// The journal of a month of the demo database, printed, against the items in the database
// summed by a separate query: every day balances, and every day's total is the day's items.

#include "forms/testing/RecordingOutput.h"
#include "frame/DataModule.h"
#include "journal/JournalBook.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/demo/DemoData.h"
#include "server/testing/QtPrinters.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace journal;

namespace {

// "1.234,56" in cents.
long long cents(QString text)
{
    // Dropping both separators leaves the cents: "1.234,56" becomes 123456. This relies on two
    // decimals being printed; "5" would count as five cents. Whole numbers let the totals be
    // compared exactly.
    return text.isEmpty() ? 0 : text.remove('.').remove(',').toLongLong();
}

// Runs the book into a recorder, collects the printed total of each day, sums the same items with
// plain SQL on the same session, and compares the two maps day by day.
TEST(JournalDemo, DayTotalsBalanceAndEqualTheItemsOfTheDay)
{
    QTemporaryDir dir;
    server::demo::DemoOptions options;
    options.items = 6000;
    server::demo::writeDemoDatabase(dir.filePath("demo.db"), options);
    sqlite3* db = server::openSession(dir.filePath("demo.db"));
    server::exec(db, "SELECT VORTA_SET_NLS_PARAMETERS()");
    {
        frame::TDataModule_Library module;
        module.adopt(db);
        JournalBook book(module.Database1);
        ASSERT_TRUE(book.selectCompany(1));
        JournalRequest r;
        r.company = 1;
        r.companyText = "1";
        r.from = QDate(2026, 3, 1), r.to = QDate(2026, 3, 31);
        // Must name the same branches as the IN list of the query below, or the two sums cover
        // different items.
        r.branchText = "0\n1\n2\n4"; // every branch
        forms::testing::RecordingOutput out;
        out.printAnswer = true;
        book.run(r, JournalRequest::Output::Print, out);

        // the printed day totals: "Data:" opens a day, "Total do Dia | debit | credit" closes it
        QMap<QString, std::pair<long long, long long>> printed;
        // Holds the date of the latest heading: "Data:  | 03/03/2025" gives "03/03/2025". A day
        // that runs over a page repeats its heading, so its total still lands under the right key.
        QString day;
        for (const QString& line : out.lines()) {
            if (line.startsWith("Data:")) day = line.section(" | ", 1);
            if (!line.startsWith("Total do Dia")) continue;
            // The size check protects the two index accesses that follow.
            const QStringList cells = line.split(" | ");
            ASSERT_EQ(cells.size(), 3) << line.toStdString();
            printed[day] = {cents(cells[1]), cents(cells[2])};
        }

        // the same days summed apart, in cents, from the items themselves
        QMap<QString, std::pair<long long, long long>> stored;
        sqlite3_stmt* stmt = nullptr;
        // Each amount is rounded to cents before it is summed, so no floating-point residue builds
        // up. The date is formatted as the journal prints it, so the keys match, and an item
        // without a branch counts as branch 0.
        ASSERT_EQ(sqlite3_prepare_v2(db, R"SQL(
            SELECT strftime('%d/%m/%Y', L.DATA),
                   SUM(CASE I.TIPO WHEN 'D' THEN CAST(ROUND(I.VALOR * 100) AS INTEGER) ELSE 0 END),
                   SUM(CASE I.TIPO WHEN 'C' THEN CAST(ROUND(I.VALOR * 100) AS INTEGER) ELSE 0 END)
              FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL I
              JOIN VORTA_FIS_LANCAMENTO_CONTABIL L ON L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL
             WHERE L.CODIGO_EMPRESA = 1 AND L.DATA BETWEEN '2026-03-01' AND '2026-03-31 23:59:59'
               AND IFNULL(I.ID_FILIAL, 0) IN (0, 1, 2, 4)
             GROUP BY L.DATA)SQL",
                                     -1, &stmt, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            stored[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))] = {
                sqlite3_column_int64(stmt, 1), sqlite3_column_int64(stmt, 2)};
        sqlite3_finalize(stmt);

        // Two empty maps would compare equal, so this proves that the month really has data.
        ASSERT_GT(stored.size(), 15);
        // QMap returns its keys sorted, so the order in which days were printed or fetched does
        // not matter.
        EXPECT_EQ(printed.keys(), stored.keys());
        for (auto it = printed.begin(); it != printed.end(); ++it) {
            EXPECT_EQ(it->first, it->second) << "day " << it.key().toStdString() << " does not balance";
            EXPECT_EQ(*it, stored.value(it.key())) << "day " << it.key().toStdString();
        }
        module.Database1.close();
    }
    // Comes after the inner block, so the book and the module that adopted this session are
    // already destroyed.
    server::closeSession(db);
}

} // namespace
