#pragma once

#include "forms/OfficialBook.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <utility>

namespace db {
class Database;
}

namespace forms {

class BookOutput;

// The official counters of one book (the ledger's or the journal's columns of the fiscal year's
// row: its number, the last page used and the pages of a volume), read and stored through the
// book's own statements. Both books read and store them alike.
class BookCounters
{
public:
    // `lookup` selects numero_livro, ultima_pagina and pagina_razao; `store` sets :pagina and
    // :livro; both take the company (:empresa) and a day of the fiscal year (`dayParameter`).
    // `kind`: the book as the delivered books name it (forms::book::journal...).
    BookCounters(db::Database& database, QStringList lookup, QStringList store, QString dayParameter, QString kind);

    // The company's counters of the fiscal year that holds `day` (0 each without a row), kept as
    // the ones read. A volume closed and delivered is done: the counters go on in the next one.
    void read(book::Numbering& counters, double company, const std::optional<QDate>& day);

    // After a run: with `write` and pages printed, stores the counters the print moved to, only
    // while the stored ones are still those read (see CounterWriteBack), and then puts the
    // book in its place; else only puts the book in its place (a preview alone, an export, a
    // cancelled print use no page).
    // A volume closed by the print (its closing term printed) is recorded as delivered with
    // the counters, for the period `from` to `day`.
    void writeBack(const book::Numbering& counters, double company, const std::optional<QDate>& day, bool write,
                   int printed, BookOutput& to, const std::optional<QDate>& from = std::nullopt);

    const QString& kind() const { return m_kind; }

private:
    std::pair<double, double> stored(double company, const std::optional<QDate>& day);

    db::Database& m_database;
    QStringList m_lookup, m_store;
    QString m_dayParameter;
    QString m_kind;
    std::pair<double, double> m_read{-1, -1}; // the number and last page as last read
};

} // namespace forms
