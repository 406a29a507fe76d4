#pragma once

#include "filing/ecd/EcdBook.h"

#include <QDate>
#include <QString>
#include <vector>

namespace db {
class Database;
}

namespace filing::ecd {

struct EcdSigner
{
    QString name, number, qualification, code, crc, crcState, crcSequence, email, phone;
    QDate crcValidUntil;
    bool legalRepresentative = false;
};

// What the file's opening, terms and signatures say of the company, with the fiscal year that
// holds the period's last day and the book's number.
struct EcdFacts
{
    QString name, cnpj, state, stateRegistration, municipalityCode, municipality, municipalRegistration, nire;
    QDate registeredOn;
    bool largeCompany = false;
    std::vector<EcdSigner> signers;
    QDate yearStart, yearEnd; // the fiscal year; invalid when none holds the period's end
    double number = 0;
    // The journal's volume on paper still open in the fiscal year, with pages: it keeps its number.
    double paperVolume = 0, paperPages = 0;
};

// The facts for the request, each missing or invalid one listed as a violation that says what
// to fill in, and where.
EcdFacts loadFacts(db::Database& database, const EcdRequest& request, std::vector<Violation>& violations);

// The book's number: the request's, else the journal's of the fiscal year (the next one when its
// volume on paper has pages), past every number its series has delivered. Refuses
// (frame::Failure) a number or a period the series has delivered already, naming that book,
// unless the request substitutes it.
void numberTheBook(db::Database& database, const EcdRequest& request, EcdFacts& facts);

} // namespace filing::ecd
