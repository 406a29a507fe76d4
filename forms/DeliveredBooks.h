#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace db {
class Database;
}

namespace forms {

// The kinds of books a company delivers, as the delivered-books table names them.
namespace book {
inline const QString journal = "DIARIO";
inline const QString ledger = "RAZAO";
inline const QString digitalJournal = "ECD";
} // namespace book

// A book's name for the user ("Diário Geral").
QString bookName(const QString& kind);

struct DeliveredBook
{
    QString book; // one of book::...
    double number = 0;
    QDate from, to;
    QDateTime deliveredAt;
    QString user;
    QString hash; // a digital journal's
};

// The books of the company delivered over any day of the period, in the order of their periods.
std::vector<DeliveredBook> deliveredBooksOver(db::Database& database, double company, const QDate& from,
                                              const QDate& to);

// Whether the company has a fiscal year holding the day (where a book's counters are kept).
bool hasFiscalYear(db::Database& database, double company, const QDate& day);

// The other kind of book that shares a kind's numbers and periods: the paper journal and the
// digital one (ECD) are one series, each period in one of them only; the ledger is alone.
QString seriesPartner(const QString& kind);

// Whether the volume `number` of a book (or of its series) was closed and delivered: the next print opens the next.
bool volumeClosed(db::Database& database, double company, const QString& kind, double number);

// The first day of the volume a print from `from` to `to` writes in: the day after the last
// book of its kind delivered in that fiscal year, else the fiscal year's first day, and never
// after `from`.
QDate volumeStart(db::Database& database, double company, const QString& kind, const QDate& from, const QDate& to);

// Refuses (frame::Failure, naming the earlier book) a period a delivered book of the same series
// already covers on any day: its pages would be a second book of those days.
void refuseDeliveredPeriod(db::Database& database, double company, const QString& kind, const QDate& from,
                           const QDate& to);

// Records a delivered book, in the caller's transaction. Refused (frame::Failure, naming the
// earlier book) when a book of the same series already covers a day of its period, unless
// `replacing` names that book's hash (a substitute digital journal).
void recordDelivery(db::Database& database, double company, const DeliveredBook& book,
                    const QString& replacing = QString());

} // namespace forms
