/*
 * Gathers what an ECD book says of the company, its signers and its fiscal year, and settles the
 * book's number. loadFacts fills one EcdFacts from three queries and turns missing or invalid data
 * into violations, so the user gets them together. numberTheBook comes after it, because the
 * number may depend on the paper volume and pages loaded there. It reports differently: a request
 * that clashes with delivered books throws a frame::Failure instead of adding a violation.
 */
#include "filing/ecd/EcdFacts.h"

#include "base/Registration.h"
#include "db/Query.h"
#include "filing/FilingSql.h"
#include "forms/DeliveredBooks.h"
#include "forms/OfficialBookSql.h"

#include <algorithm>

namespace filing::ecd {

namespace reg = base::registration;

namespace {

const char* const registry = "LIVROS.EMPRESA_REGISTRO";

// Reads the company's single row and stops early twice: when the company does not exist, and when
// it has no registry record. In the second case the CNPJ and the state registration are already
// set and checked.
void registryFacts(db::Database& database, double company, EcdFacts& facts, std::vector<Violation>& violations)
{
    const auto missing = [&](const QString& subject, const QString& text) {
        violations.push_back({QString::fromUtf8("Cadastro da empresa"), "0000", subject, text});
    };
    db::Query q(database);
    q.setSql(forms::officialBookSql("registro_empresa"));
    q.param("EMPRESA").value = company;
    q.open();
    if (q.isEmpty()) {
        missing(QString::fromUtf8("empresa %1").arg(qlonglong(company)), QString::fromUtf8("empresa não encontrada"));
        return;
    }
    // The CNPJ is kept as digits alone, the form in which it is checked.
    facts.cnpj = reg::digitsOf(q.field("CGC").asString());
    facts.stateRegistration = q.field("INSCRICAO_ESTADUAL").asString();
    if (const QString problem = reg::cnpjProblem(facts.cnpj); !problem.isEmpty())
        missing("CNPJ", problem + QString::fromUtf8(" (VORTA_FIS.EMPRESA.CGC)"));
    // One violation asks for the whole record; going on would add one for each blank field.
    if (q.field("REGISTRADA").asInteger() == 0) {
        missing(QString::fromUtf8("registro"),
                QString::fromUtf8("cadastre a empresa em %1: nome empresarial, UF, município (código IBGE), NIRE "
                                  "e data de arquivamento dos atos constitutivos")
                    .arg(registry));
        return;
    }
    facts.name = q.field("NOME_EMPRESARIAL").asString().trimmed();
    facts.state = q.field("UF").asString().trimmed().toUpper();
    facts.municipalityCode = q.field("CODIGO_MUNICIPIO").asString().trimmed();
    facts.municipality = q.field("MUNICIPIO").asString().trimmed();
    facts.municipalRegistration = q.field("INSCRICAO_MUNICIPAL").asString();
    facts.nire = reg::digitsOf(q.field("NIRE").asString());
    facts.registeredOn = q.field("DATA_ARQUIVAMENTO").asDateTime().date();
    facts.largeCompany = q.field("GRANDE_PORTE").asInteger() == 1;
    // Gives the full name of the column to fill in, such as LIVROS.EMPRESA_REGISTRO.UF, so the
    // message tells the user where to go.
    const auto field = [&](const char* column) { return QString("%1.%2").arg(registry, column); };
    if (facts.name.isEmpty()) missing(QString::fromUtf8("nome empresarial"), "informe " + field("NOME_EMPRESARIAL"));
    // A state code of 0 means the abbreviation is not that of a state. The municipality is checked
    // against the state, so that test runs only when the state is valid.
    if (reg::stateCode(facts.state) == 0)
        missing("UF", QString::fromUtf8("informe a sigla de um estado em %1").arg(field("UF")));
    else if (!facts.municipalityCode.isEmpty())
        if (const QString problem = reg::municipalityProblem(facts.municipalityCode, facts.state); !problem.isEmpty())
            missing(QString::fromUtf8("município"), problem + " (" + field("CODIGO_MUNICIPIO") + ")");
    // A blank NIRE is accepted here; one that is filled in must be valid for the state.
    if (!facts.nire.isEmpty())
        if (const QString problem = reg::nireProblem(facts.nire, facts.state); !problem.isEmpty())
            missing("NIRE", problem + " (" + field("NIRE") + ")");
}

// Loads all the signers first, then checks them one by one while counting roles, and ends with the
// rules that concern the group. Signers with problems stay in the facts.
void signerFacts(db::Database& database, double company, EcdFacts& facts, std::vector<Violation>& violations)
{
    db::Query q(database);
    q.setSql(filingSql("ecd_signatarios"));
    q.param("EMPRESA").value = company;
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        EcdSigner s;
        s.name = q.field("NOME").asString().trimmed();
        s.number = reg::digitsOf(q.field("CPF_CNPJ").asString());
        s.qualification = q.field("QUALIFICACAO").asString().trimmed();
        s.code = q.field("CODIGO_QUALIFICACAO").asString().trimmed();
        s.crc = q.field("CRC").asString().trimmed();
        s.crcState = q.field("UF_CRC").asString().trimmed().toUpper();
        s.crcSequence = q.field("NUMERO_SEQUENCIAL_CRC").asString().trimmed();
        s.crcValidUntil = q.field("VALIDADE_CRC").asDateTime().date();
        s.email = q.field("EMAIL").asString().trimmed();
        s.phone = reg::digitsOf(q.field("TELEFONE").asString());
        // Only the value 1 marks the legal representative.
        s.legalRepresentative = q.field("RESPONSAVEL_LEGAL").asInteger() == 1;
        facts.signers.push_back(s);
    }
    const auto wrong = [&](const QString& subject, const QString& text) {
        violations.push_back({QString::fromUtf8("Signatários"), "J930", subject, text});
    };
    const QString table = "LIVROS.SIGNATARIO";
    int accountants = 0, others = 0, representatives = 0;
    QStringList seen;
    for (const EcdSigner& s : facts.signers) {
        // Violations name the signer, so one without a name needs a stand-by text to be found at
        // all.
        const QString who = s.name.isEmpty() ? QString::fromUtf8("signatário sem nome") : s.name;
        if (const QString problem = reg::cpfOrCnpjProblem(s.number); !problem.isEmpty())
            wrong(who, problem + " (CPF_CNPJ)");
        static const QStringList signerCodes = {"001", "203", "204", "205", "206", "207", "220", "222", "223", "226",
                                                "309", "312", "313", "315", "401", "801", "900", "940", "999"};
        if (!signerCodes.contains(s.code))
            wrong(who, QString::fromUtf8("código de qualificação \"%1\" fora da tabela (900 contador, 205 "
                                         "administrador, 203 diretor...)")
                           .arg(s.code));
        // Number and code together identify a signature. One person may sign under two codes, 203
        // and 205 for instance, but the same number with 205 twice is reported.
        const QString key = s.number + "/" + s.code;
        if (seen.contains(key)) wrong(who, QString::fromUtf8("o mesmo CPF/CNPJ e qualificação aparecem duas vezes"));
        seen << key;
        // Code 900 is the accountant, who has to meet more conditions than the other signers:
        // contact and CRC data, a fixed qualification text, and not being the legal
        // representative.
        if (s.code == "900") {
            ++accountants;
            if (s.crc.isEmpty() || s.crcState.isEmpty() || s.email.isEmpty() || s.phone.isEmpty())
                wrong(who,
                      QString::fromUtf8("o contador precisa de CRC, UF do CRC, e-mail e telefone em %1").arg(table));
            if (s.legalRepresentative)
                wrong(who, QString::fromUtf8("o contador não pode ser o responsável legal (RESPONSAVEL_LEGAL)"));
            // Compared in upper case, so "Contador" and "CONTADOR" both pass.
            if (const QString q = s.qualification.toUpper(); q != "CONTADOR" && q != "CONTABILISTA")
                wrong(who, QString::fromUtf8("a qualificação do código 900 é \"Contador\" ou \"Contabilista\", não "
                                             "\"%1\"")
                               .arg(s.qualification));
            // A blank state was already reported above as missing, so only a filled one is tested
            // here.
            if (!s.crcState.isEmpty() && reg::stateCode(s.crcState) == 0)
                wrong(who, QString::fromUtf8("UF do CRC \"%1\" não é a sigla de um estado").arg(s.crcState));
        } else {
            // Every code but 900 counts here, even one outside the table, so a mistyped code does
            // not also raise the violation about a missing second signer.
            ++others;
        }
        // Counts an accountant marked as representative too, although that mark has been reported:
        // with another signer marked as well, the total is 2 and fails below.
        if (s.legalRepresentative) ++representatives;
        if (s.email.size() > 60) wrong(who, QString::fromUtf8("e-mail com mais de 60 caracteres"));
        if (s.phone.size() > 14) wrong(who, QString::fromUtf8("telefone com mais de 14 algarismos"));
    }
    // Both roles are needed: two accountants, or two directors, do not make a valid pair. A
    // company with no signers gets this violation and the next one.
    if (accountants == 0 || others == 0)
        wrong(QString::fromUtf8("empresa"),
              QString::fromUtf8("o livro é assinado por um contador (código 900) e por mais um signatário da "
                                "empresa: cadastre-os em %1")
                  .arg(table));
    if (representatives != 1)
        wrong(QString::fromUtf8("empresa"),
              QString::fromUtf8("marque exatamente um signatário como responsável legal (RESPONSAVEL_LEGAL = 1); "
                                "há %1")
                  .arg(representatives));
}

} // namespace

// A failure in one part does not hold back the others: signers and fiscal year are read even when
// the company's registry is incomplete.
EcdFacts loadFacts(db::Database& database, const EcdRequest& request, std::vector<Violation>& violations)
{
    EcdFacts facts;
    registryFacts(database, request.company, facts, violations);
    signerFacts(database, request.company, facts, violations);
    db::Query q(database);
    q.setSql(filingSql("ecd_exercicio"));
    q.param("EMPRESA").value = request.company;
    // The fiscal year is looked up by the period's last day, so a period that reaches into a
    // second year finds the later one.
    q.param("DIA").value = request.to;
    q.open();
    if (q.isEmpty()) {
        violations.push_back({QString::fromUtf8("Exercício"), "I030", request.to.toString("dd/MM/yyyy"),
                              QString::fromUtf8("nenhum exercício da empresa contém o último dia do período: "
                                                "cadastre-o em VORTA_FIS.CONFIGURACAO_EXERCICIO")});
        // The year's dates stay invalid and the paper volume stays at 0, which callers have to
        // allow for.
        return facts;
    }
    facts.yearStart = q.field("DATA_INICIO").asDateTime().date();
    facts.yearEnd = q.field("DATA_FINAL").asDateTime().date();
    facts.paperVolume = q.field("NUMERO_LIVRO").asDouble();
    facts.paperPages = q.field("ULTIMA_PAGINA").asDouble();
    // Only the start needs a test, since the year was chosen to hold the period's end. A period
    // from 01/12/2023 to 31/03/2024 in a year that starts on 01/01/2024 is reported.
    if (facts.yearStart > request.from)
        violations.push_back({QString::fromUtf8("Exercício"), "0000", request.from.toString("dd/MM/yyyy"),
                              QString::fromUtf8("o período começa antes do exercício que termina em %1 (%2): um "
                                                "livro não cobre dois exercícios")
                                  .arg(facts.yearEnd.toString("dd/MM/yyyy"), facts.yearStart.toString("dd/MM/yyyy"))});
    return facts;
}

// Picks the number by precedence: the one in the request, then that of the replaced file for a
// substitute, then the next free one in the series. Expects facts already filled by loadFacts and
// changes nothing in them but the number.
void numberTheBook(db::Database& database, const EcdRequest& request, EcdFacts& facts)
{
    using namespace forms;
    if (request.substituteHash.isEmpty()) {
        // A first delivery must not meet a period already delivered; a substitute does so by
        // nature and skips this call.
        refuseDeliveredPeriod(database, request.company, book::digitalJournal, request.from, request.to);
    } else {
        // a substitute names the delivered file it replaces, and takes its number
        const auto books = deliveredBooksOver(database, request.company, request.from, request.to);
        // Both the kind of book and the hash must match, because other books may be delivered over
        // the same period. Letter case in the hash does not matter.
        const auto replaced = std::find_if(books.begin(), books.end(), [&](const DeliveredBook& b) {
            return b.book == book::digitalJournal && b.hash.compare(request.substituteHash, Qt::CaseInsensitive) == 0;
        });
        if (replaced == books.end())
            throw frame::Failure(QString::fromUtf8("Nenhum Diário Geral digital (ECD) entregue de %1 a %2 tem o hash "
                                                   "%3: a escrituração substituta precisa do hash do arquivo que "
                                                   "ela substitui.")
                                     .arg(request.from.toString("dd/MM/yyyy"), request.to.toString("dd/MM/yyyy"),
                                          request.substituteHash));
        // Overlapping is not enough: both ends must be equal, so a substitute for January to
        // December cannot cover January to June.
        if (replaced->from != request.from || replaced->to != request.to)
            throw frame::Failure(QString::fromUtf8("A escrituração substituta cobre o mesmo período do arquivo que ela "
                                                   "substitui: de %1 a %2.")
                                     .arg(replaced->from.toString("dd/MM/yyyy"), replaced->to.toString("dd/MM/yyyy")));
        // With no number of its own in the request, the substitute takes the replaced file's
        // number and skips the search below. With one, it goes on to the next block.
        if (!request.bookNumber) {
            facts.number = replaced->number;
            return;
        }
    }
    if (request.bookNumber) {
        facts.number = *request.bookNumber;
        // A substitute may ask for a number already delivered, as it replaces a delivered book;
        // any other request may not.
        if (request.substituteHash.isEmpty()
            && volumeClosed(database, request.company, book::digitalJournal, facts.number))
            throw frame::Failure(QString::fromUtf8("O número %1 já foi usado por um Diário Geral entregue desta "
                                                   "empresa: escolha outro ou deixe o número seguir a série.")
                                     .arg(qlonglong(facts.number)));
        return;
    }
    // Numbering starts at 1 when there is no paper volume, whose number is then 0.
    facts.number = std::max(1.0, facts.paperVolume);
    // With paper volume 7 holding pages and not closed, the search starts at 8; if digital
    // journals 8 and 9 are delivered, the book becomes 10. Without pages it starts at 7 itself.
    if (facts.paperPages > 0 && !volumeClosed(database, request.company, book::journal, facts.number))
        ++facts.number; // the paper volume keeps its number and its pages
    while (volumeClosed(database, request.company, book::digitalJournal, facts.number)) ++facts.number;
}

} // namespace filing::ecd
