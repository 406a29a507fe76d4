#pragma once

#include <QString>
#include <vector>

namespace db {
class Database;
}
namespace report {
class SigningCertificate;
}

namespace forms {

struct Signer
{
    QString name, number; // CPF (or CNPJ), digits
    QString qualification, qualificationCode;
    QString crc, crcState; // the accountant's
    bool legalRepresentative = false;
};

// Empty when the certificate's holder is one of the company's signers (by CPF or CNPJ); else
// the warning that says whose it is.
QString holderWarning(const report::SigningCertificate& certificate, db::Database& database, double company);

// Who signs the company's books, in the order they were registered.
std::vector<Signer> signersOf(db::Database& database, double company);

} // namespace forms
