#pragma once

#include <QDateTime>

namespace db {
class Database;
}

namespace filing {

struct ClosingSummary
{
    double entry = 0;            // ID_LANCAMENTO_CONTABIL of the closing entry; 0 when nothing was written
    QDate day;                   // the fiscal year's last day
    int items = 0;               // items of the entry
    int resultLines = 0;         // balances of result accounts zeroed (account, branch, cost object, code)
    double result = 0;           // the year's result carried over: credit (a profit) negative
    double retainedEarnings = 0; // the account (CONTA) that received it
};

// Writes the closing entry of the fiscal year that ends in `year`: every balance of a result
// account (nature 04; by account, branch, cost object and analytical code, as the stored
// balances keep them) is zeroed against the company's retained-earnings account of the same
// branch, dated the fiscal year's last day and marked as a closing (kind E), with the day's
// stored balances made again, all in one transaction. Refused (frame::Failure, saying what to
// fill in) without the fiscal year, the retained-earnings account, the natures, when the year
// is already closed or a delivered book covers its last day. A year whose result accounts are
// all at zero writes nothing (entry 0). `writtenAt` is the entry's creation time.
ClosingSummary closeFiscalYear(db::Database& database, double company, int year,
                               const QDateTime& writtenAt = QDateTime::currentDateTime());

// Removes the closing entry of that fiscal year and makes the day's stored balances again.
// Refused when there is none, or when a delivered book covers its day.
ClosingSummary undoClosing(db::Database& database, double company, int year);

} // namespace filing
