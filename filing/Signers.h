#pragma once

#include <QString>
#include <vector>

namespace db {
class Database;
}

namespace filing {

struct Signer
{
    QString name, number; // CPF (or CNPJ), digits
    QString qualification, qualificationCode;
    QString crc, crcState; // the accountant's
    bool legalRepresentative = false;
};

// Who signs the company's books, in the order they were registered.
std::vector<Signer> signersOf(db::Database& database, double company);

} // namespace filing
