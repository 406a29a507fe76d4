/*
 * Gathers what a company's opening and closing terms must state and composes their wording.
 * termFacts reads the registry row and the signers from the database and collects every gap before
 * it refuses, so that the user can fill them all in at one go. termText touches no database and
 * checks nothing: it counts on facts that termFacts has already passed, and turns them with the
 * volume, pages and dates into paragraphs. The CNPJ travels between the two as bare digits and is
 * punctuated only when printed.
 */
#include "forms/BookTerms.h"

#include "base/Registration.h"
#include "db/Query.h"
#include "forms/OfficialBookSql.h"
#include "frame/Failure.h"

#include <algorithm>

namespace forms {

// Goes by length alone: 14 characters are cut 2-3-3-4-2 and 11 are cut 3-3-3-2, so punctuation
// must be stripped beforehand. Any other length comes back unchanged, an empty text included.
QString registrationText(const QString& digits)
{
    if (digits.size() == 14)
        return QString("%1.%2.%3/%4-%5")
            .arg(digits.mid(0, 2), digits.mid(2, 3), digits.mid(5, 3), digits.mid(8, 4), digits.mid(12, 2));
    if (digits.size() == 11)
        return QString("%1.%2.%3-%4").arg(digits.mid(0, 3), digits.mid(3, 3), digits.mid(6, 3), digits.mid(9, 2));
    return digits;
}

TermFacts termFacts(db::Database& database, double company)
{
    db::Query q(database);
    q.setSql(officialBookSql("registro_empresa"));
    q.param("EMPRESA").value = company;
    q.open();
    // No row at all means the company itself is unknown, and there is nothing to list as missing.
    // A company that exists without its registry entry passes here and is caught by REGISTRADA
    // below.
    if (q.isEmpty()) throw frame::Failure(QString::fromUtf8("Empresa %1 não encontrada.").arg(qlonglong(company)));
    TermFacts facts;
    facts.registeredName = q.field("NOME_EMPRESARIAL").asString().trimmed();
    facts.address = q.field("ENDERECO").asString().trimmed();
    facts.city = q.field("MUNICIPIO").asString().trimmed();
    facts.state = q.field("UF").asString().trimmed();
    facts.nire = q.field("NIRE").asString().trimmed();
    facts.cnpj = base::registration::digitsOf(q.field("CGC").asString());
    // A NULL date stays an invalid QDate, which the isValid test below reports as missing.
    facts.registeredOn =
        q.field("DATA_ARQUIVAMENTO").isNull() ? QDate() : q.field("DATA_ARQUIVAMENTO").asDateTime().date();

    QStringList missing;
    // Without a registry entry its fields would all be reported one by one, so a single item
    // stands for them and the field checks are skipped.
    if (q.field("REGISTRADA").asInteger() == 0) {
        missing << QString::fromUtf8("o registro da empresa (LIVROS.EMPRESA_REGISTRO)");
    } else {
        // Each pair points at a field of `facts` and names it with its column. A further mandatory
        // text of the registry needs only a line here.
        const std::pair<const QString*, const char*> fields[] = {
            {&facts.registeredName, "o nome empresarial (NOME_EMPRESARIAL)"},
            {&facts.address, "o endereço (ENDERECO)"},
            {&facts.city, "o município (MUNICIPIO)"},
            {&facts.state, "a UF (UF)"},
        };
        for (const auto& [value, what] : fields)
            if (value->isEmpty()) missing << QString::fromUtf8(what);
        // The NIRE is judged together with the state, and the problem's own text goes into the
        // message. An empty answer means there is none.
        if (const QString problem = base::registration::nireProblem(facts.nire, facts.state); !problem.isEmpty())
            missing << QString::fromUtf8("o NIRE (NIRE: %1)").arg(problem);
        if (!facts.registeredOn.isValid())
            missing << QString::fromUtf8("a data de arquivamento dos atos constitutivos (DATA_ARQUIVAMENTO)");
    }
    // Checked outside the branch above because the CNPJ is read from the company's own table: it
    // can be wrong whether or not the registry entry exists.
    if (const QString problem = base::registration::cnpjProblem(facts.cnpj); !problem.isEmpty())
        missing << QString::fromUtf8("um CNPJ válido (VORTA_FIS.EMPRESA.CGC: %1)").arg(problem);

    std::vector<Signer> signers = signersOf(database, company);
    // The first signer with code 900 is the accountant, and the CRC checked is that one's. The
    // iterator points into `signers`, which must not change until it is copied into the facts
    // below.
    const auto accountant =
        std::find_if(signers.begin(), signers.end(), [](const Signer& s) { return s.qualificationCode == "900"; });
    if (accountant == signers.end())
        missing << QString::fromUtf8("o contador entre os signatários (LIVROS.SIGNATARIO, qualificação 900)");
    else if (accountant->crc.trimmed().isEmpty())
        missing << QString::fromUtf8("o CRC do contador %1 (LIVROS.SIGNATARIO.CRC)").arg(accountant->name);
    if (std::none_of(signers.begin(), signers.end(), [](const Signer& s) { return s.legalRepresentative; }))
        missing << QString::fromUtf8(
            "o responsável legal entre os signatários (LIVROS.SIGNATARIO.RESPONSAVEL_LEGAL = 1)");
    // Past this point `accountant` is a real element and at least one legal representative exists.
    // The code below dereferences the iterator without asking again.
    if (!missing.isEmpty())
        throw frame::Failure(QString::fromUtf8("Os termos de abertura e encerramento da empresa %1 precisam de: %2.")
                                 .arg(qlonglong(company))
                                 .arg(missing.join("; ")));
    // the legal representative signs first, the accountant beside
    for (const Signer& s : signers)
        if (s.legalRepresentative) facts.signers.push_back(s);
    facts.signers.push_back(*accountant);
    return facts;
}

TermText termText(Term term, const TermFacts& facts, const QString& book, double volume, double pages,
                  const QDate& from, const QDate& to, const QDate& on)
{
    volume = std::max(1.0, volume); // a book printed without its counters is a first volume
    const QString day = "dd/MM/yyyy";
    // One argument fills both places of %1: 500 pages give "500 folhas, numeradas seguidamente de
    // 1 a 500,". With 0 pages the text names no total and refers to the closing term instead.
    const QString sheets = pages > 0
                               ? QString::fromUtf8("%1 folhas, numeradas seguidamente de 1 a %1,").arg(qlonglong(pages))
                               : QString::fromUtf8("as folhas numeradas seguidamente a partir de 1, até o seu termo "
                                                   "de encerramento,");
    TermText t;
    // Both wordings keep the same five places in the same order (sheets, book, volume, first day,
    // last day), since one chain of arguments below fills either.
    const QString identity = term == Term::Opening
                                 ? QString::fromUtf8("Contém este livro %1 e servirá de %2 nº %3 da "
                                                     "empresa abaixo identificada, para a escrituração "
                                                     "do período de %4 a %5.")
                                 : QString::fromUtf8("Contém este livro %1 e serviu de %2 nº %3 da "
                                                     "empresa abaixo identificada, nele escriturado o "
                                                     "período de %4 a %5.");
    t.title = term == Term::Opening ? "TERMO DE ABERTURA" : "TERMO DE ENCERRAMENTO";
    // Each arg call fills the lowest places still open: the sheets and the book take %1 and %2,
    // the volume %3, the two dates %4 and %5. Reordering the calls would put values in the wrong
    // places.
    t.paragraphs << identity.arg(sheets, book).arg(qlonglong(volume)).arg(from.toString(day), to.toString(day))
                 << QString::fromUtf8("Nome empresarial: %1").arg(facts.registeredName)
                 << QString::fromUtf8("Endereço: %1, %2 - %3").arg(facts.address, facts.city, facts.state)
                 << QString::fromUtf8("NIRE: %1, atos constitutivos arquivados em %2")
                        .arg(facts.nire, facts.registeredOn.toString(day))
                 << QString::fromUtf8("CNPJ: %1").arg(registrationText(facts.cnpj));
    t.placeAndDate = QString::fromUtf8("%1 - %2, %3").arg(facts.city, facts.state, on.toString(day));
    t.signers = facts.signers;
    return t;
}

} // namespace forms
