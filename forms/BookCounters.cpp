/*
 * Reads a book's official number and last page, and stores the new ones after a print. read()
 * remembers the values as stored, even when it hands out those of the next volume; writeBack()
 * compares them with a second reading, so counters changed in the meantime are not overwritten. A
 * read() for the same company and day must therefore come before the print and its writeBack().
 * When the print closed a volume, its delivery is recorded together with the counters.
 */
#include "forms/BookCounters.h"

#include "db/Query.h"
#include "forms/BookOutput.h"
#include "forms/CounterWriteBack.h"
#include "forms/DeliveredBooks.h"

#include <algorithm>

namespace forms {

namespace {

// The day is bound as a date-time at midnight, and a missing day as null.
db::Value dayValue(const std::optional<QDate>& day)
{
    return day ? db::Value(QDateTime(*day, QTime(0, 0))) : db::Value();
}

} // namespace

BookCounters::BookCounters(db::Database& database, QStringList lookup, QStringList store, QString dayParameter,
                           QString kind)
    : m_database(database), m_lookup(std::move(lookup)), m_store(std::move(store)),
      m_dayParameter(std::move(dayParameter)), m_kind(std::move(kind))
{}

void BookCounters::read(book::Numbering& counters, double company, const std::optional<QDate>& day)
{
    // the company is bound like the day, never written into the statement
    db::Query q(m_database);
    q.setSql(m_lookup);
    q.param("empresa").value = company;
    q.param(m_dayParameter).value = dayValue(day);
    q.open();
    const bool found = !q.isEmpty();
    counters.numero_livro = found ? q.field("numero_livro").asDouble() : 0;
    counters.pagina_livro = found ? q.field("ultima_pagina").asDouble() : 0;
    counters.pagina_maxima = found ? q.field("pagina_razao").asDouble() : 0;
    // Taken before the step to the next volume, since writeBack() has to compare what the row
    // really holds.
    m_read = {counters.numero_livro, counters.pagina_livro};
    // a volume not numbered yet is the first: its terms say nº 1 and it is delivered as 1
    const double volume = std::max(1.0, counters.numero_livro);
    // With 3 and page 200 stored and volume 3 delivered, the caller gets number 4 and page 0 while
    // m_read stays {3, 200}. A stored 0 counts as volume 1, so once that is delivered the next is
    // 2.
    if (found && forms::volumeClosed(m_database, company, m_kind, volume)) {
        counters.numero_livro = volume + 1;
        counters.pagina_livro = 0;
    }
}

// Reads the row again through read(), which overwrites m_read, so the earlier pair is saved first
// and put back afterwards. The returned pair is compared exactly; both come from the same columns.
std::pair<double, double> BookCounters::stored(double company, const std::optional<QDate>& day)
{
    const auto read = m_read;
    book::Numbering now;
    this->read(now, company, day);
    const auto storedNow = m_read; // as stored, before a closed volume moves them on
    m_read = read;
    return storedNow;
}

void BookCounters::writeBack(const book::Numbering& counters, double company, const std::optional<QDate>& day,
                             bool write, int printed, BookOutput& to, const std::optional<QDate>& from)
{
    // No page was used, so the counters stay as they are, but a finished output still has to take
    // its place.
    if (!write || printed == 0) {
        to.keep();
        return;
    }
    const auto started = m_read;
    CounterWriteBack(m_database)
        .store(
            to, [&] { return stored(company, day) == started; },
            [&] {
                db::Query q(m_database);
                q.setSql(m_store);
                q.param("pagina").value = counters.pagina_livro;
                q.param("livro").value = counters.numero_livro;
                q.param("empresa").value = company;
                q.param(m_dayParameter).value = dayValue(day);
                q.execute();
                // Only a volume closed with its term counts as delivered, and both ends of its
                // period must be known. The start is the one the print put in the closing term, or
                // is looked up when that date is invalid.
                if (counters.terms && counters.closeBook && from && day)
                    forms::recordDelivery(m_database, company,
                                          {m_kind,
                                           std::max(1.0, counters.numero_livro),
                                           // the period its closing term states
                                           counters.closedVolumeFrom.isValid()
                                               ? counters.closedVolumeFrom
                                               : forms::volumeStart(m_database, company, m_kind, *from, *day),
                                           *day,
                                           {},
                                           {},
                                           {}});
            });
}

} // namespace forms
