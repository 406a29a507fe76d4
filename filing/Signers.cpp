/*
 * Reads a company's signers with one query and returns one entry per row, in row order, or an
 * empty vector when there are none.
 */
#include "filing/Signers.h"

#include "base/Registration.h"
#include "db/Query.h"
#include "filing/FilingSql.h"

namespace filing {

std::vector<Signer> signersOf(db::Database& database, double company)
{
    db::Query q(database);
    q.setSql(filingSql("signatarios"));
    q.param("EMPRESA").value = company;
    q.open();
    std::vector<Signer> out;
    // The registration number is reduced to its digits, and only a flag of 1 marks a legal
    // representative.
    for (q.first(); !q.eof(); q.next())
        out.push_back({q.field("NOME").asString(), base::registration::digitsOf(q.field("CPF_CNPJ").asString()),
                       q.field("QUALIFICACAO").asString(), q.field("CODIGO_QUALIFICACAO").asString(),
                       q.field("CRC").asString(), q.field("UF_CRC").asString(),
                       q.field("RESPONSAVEL_LEGAL").asInteger() == 1});
    return out;
}

} // namespace filing
