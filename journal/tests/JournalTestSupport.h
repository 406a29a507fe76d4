#pragma once

// What the journal's tests share: the book on the small suite database, entries made to
// measure, and a run printed to a page dump.

#include "forms/testing/RecordingOutput.h"
#include "frame/DataModule.h"
#include "journal/JournalBook.h"
#include "server/SqlExec.h"
#include "server/testing/SmallSuite.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace journal::testing {

using forms::testing::RecordingOutput;
using Output = JournalRequest::Output;

class SmallSuiteJournalTest : public ::testing::Test
{
protected:
    server::testing::SmallSuite suite;
    frame::TDataModule_Library module;
    std::unique_ptr<JournalBook> book;
    RecordingOutput out;
    int nextEntry = 100;

    void SetUp() override
    {
        module.adopt(suite.db);
        book = std::make_unique<JournalBook>(module.Database1);
        ASSERT_TRUE(book->selectCompany(1));
        out.printAnswer = true;
    }

    // The first quarter of 2025 of company 1, every branch, as the window would read it.
    static JournalRequest quarter()
    {
        JournalRequest r;
        r.company = 1;
        r.companyText = "1 - ALFA COMERCIO LTDA";
        r.from = QDate(2025, 1, 1), r.to = QDate(2025, 3, 31);
        r.fromText = "01/01/2025", r.toText = "31/03/2025";
        r.branchText = "0\n1\n2";
        return r;
    }

    // No closing released: the header without its warning line.
    void withoutReleases() { server::exec(suite.db, "DELETE FROM VORTA_FIS_LIBERACAO_FECHAMENTO"); }

    // Entries of one day, each of `items` items alternating debit and credit on the cash
    // account, every item of `amount`; returns the day's debit (and credit).
    double addEntries(const QDate& day, int entries, int items, double amount)
    {
        const QString date = day.toString("yyyy-MM-dd") + " 00:00:00";
        for (int e = 0; e < entries; ++e) {
            const int id = nextEntry++;
            server::exec(suite.db, QString("INSERT INTO VORTA_FIS_LANCAMENTO_CONTABIL VALUES (%1, 1, '%2', 'C', %3, 1, "
                                           "'DOC %1', 'LOTE', NULL, '%2', 'ANA')")
                                       .arg(id)
                                       .arg(date)
                                       .arg(id));
            for (int i = 0; i < items; ++i)
                server::exec(suite.db,
                             QString("INSERT INTO VORTA_FIS_ITEM_LANCAMENTO_CONTABIL VALUES (%1, %2, 4, NULL, "
                                     "NULL, '.', NULL, %3, '%4', NULL)")
                                 .arg(id * 100 + i)
                                 .arg(id)
                                 .arg(amount)
                                 .arg(i % 2 == 0 ? 'D' : 'C'));
        }
        return entries * ((items + 1) / 2) * amount;
    }

    // Prints the journal of the request; the pages' lines.
    std::vector<report::DumpPage> print(const JournalRequest& r)
    {
        book->run(r, Output::Print, out);
        return out.pages;
    }

    // The body of a page: what lies between the column captions and the page footer.
    static QStringList body(const report::DumpPage& page)
    {
        const QStringList all = page.lineTexts();
        const qsizetype start = all.indexOf(QRegularExpression("^Seq \\| O. Custo.*")) + 1;
        qsizetype end = start;
        while (end < all.size() && !all[end].startsWith("A Transportar") && !all[end].startsWith("Vorta Sistemas"))
            ++end;
        return all.mid(start, end - start);
    }

    // The footer's lines of a page: the carried totals, when there are, and its last row.
    static QStringList footer(const report::DumpPage& page)
    {
        const QStringList all = page.lineTexts();
        const qsizetype carried = all.indexOf(QRegularExpression("^A Transportar.*"));
        return all.mid(carried >= 0 ? carried : all.indexOf(QRegularExpression("^Vorta Sistemas.*")));
    }

    // A text of a page; the test fails when the page does not print it.
    static const report::DumpText& textOf(const report::DumpPage& page, const QString& text)
    {
        const report::DumpText* found = page.find(text);
        if (!found)
            throw std::runtime_error(("no \"" + text + "\" on page " + QString::number(page.number)).toStdString());
        return *found;
    }

    // The official page number printed on a page.
    static QString pageNumber(const report::DumpPage& page) { return page.lineTexts().last().section(" | ", -1); }
};

} // namespace journal::testing
