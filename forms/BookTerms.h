#pragma once

#include "forms/Signers.h"

#include <QDate>
#include <QStringList>
#include <vector>

namespace db {
class Database;
}

namespace forms {

// What a book's opening and closing terms say of the company.
struct TermFacts
{
    QString registeredName, address, city, state, nire, cnpj;
    QDate registeredOn;
    std::vector<Signer> signers; // the legal representatives first, then the accountant
};

// The company's facts for its terms, checked: refused (frame::Failure) with the list of what
// to fill in (the registry's fields, a valid CNPJ, an accountant with a CRC and a legal
// representative among the signers).
TermFacts termFacts(db::Database& database, double company);

enum class Term { Opening, Closing };

// A term as it reads on its page: the title, its paragraphs, the place and date, the signers.
struct TermText
{
    QString title;
    QStringList paragraphs;
    QString placeAndDate;
    std::vector<Signer> signers;
};

// `book` the book's name ("DIÁRIO GERAL"); `pages` the volume's pages (0: not known when the
// opening term prints, an unlimited volume); the period the volume covers; `on` the term's date.
TermText termText(Term term, const TermFacts& facts, const QString& book, double volume, double pages,
                  const QDate& from, const QDate& to, const QDate& on);

// "12.345.678/0001-95", "529.982.247-25": a CNPJ or CPF as it is printed.
QString registrationText(const QString& digits);

} // namespace forms
