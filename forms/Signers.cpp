/*
 * Reads a company's signers from the database and checks a signing certificate's holder against
 * them. The match is by registration number alone, so a name spelled differently does not matter.
 * The signers are read anew on each check.
 */
#include "forms/Signers.h"

#include "base/Registration.h"
#include "db/Query.h"
#include "forms/OfficialBookSql.h"
#include "report/PdfSignature.h"

namespace forms {

std::vector<Signer> signersOf(db::Database& database, double company)
{
    db::Query q(database);
    q.setSql(officialBookSql("signatarios"));
    q.param("EMPRESA").value = company;
    q.open();
    std::vector<Signer> out;
    for (q.first(); !q.eof(); q.next())
        out.push_back({q.field("NOME").asString(), base::registration::digitsOf(q.field("CPF_CNPJ").asString()),
                       q.field("QUALIFICACAO").asString(), q.field("CODIGO_QUALIFICACAO").asString(),
                       q.field("CRC").asString(), q.field("UF_CRC").asString(),
                       q.field("RESPONSAVEL_LEGAL").asInteger() == 1});
    return out;
}

QString holderWarning(const report::SigningCertificate& certificate, db::Database& database, double company)
{
    const QString number = certificate.holderNumber();
    // A certificate without a number matches nobody, not even a signer whose own number is empty,
    // and the warning then gives the name alone.
    for (const Signer& s : signersOf(database, company))
        if (!number.isEmpty() && s.number == number) return {};
    return QString::fromUtf8("O titular do certificado (%1%2) não é signatário da empresa %3 (LIVROS.SIGNATARIO)")
        .arg(certificate.holderName(), number.isEmpty() ? QString() : ", " + number)
        .arg(qlonglong(company));
}

} // namespace forms
