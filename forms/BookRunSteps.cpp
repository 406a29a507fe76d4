/*
 * Holds the steps a book's run goes through before it prints: checking period, company and
 * branches, filling the branch filter, and planning numbering and terms. Failed checks follow one
 * pattern: the message goes to the BookOutput, then frame::Abort ends the run, so callers need no
 * result to test. The database and the output are passed in, but the branch filter and the current
 * company are shared state reached through frame. planOfficialPrint() leaves its results in the
 * counters and in the output's terms, where the print finds them.
 */
#include "forms/BookRunSteps.h"

#include "db/Query.h"
#include "forms/BookOutput.h"
#include "forms/DeliveredBooks.h"
#include "frame/Failure.h"
#include "report/PdfDevice.h"
#include "report/PdfSignature.h"

#include "frame/Helpers.h"
#include "frame/ModalUi.h"
#include "frame/TaggedValue.h"
#include <QFile>

#include <QSet>

namespace forms {

// Both dates are required, and equal dates are accepted as a period of one day.
void checkPeriod(const std::optional<QDate>& from, const std::optional<QDate>& to, BookOutput& to_)
{
    if (!from || !to) {
        to_.refuse(QString::fromUtf8("Data Inicial ou Data Final Inválida!"), false);
        throw frame::Abort();
    }
    if (*to < *from) {
        to_.refuse(QString::fromUtf8("Data Inicial não pode ser maior que a Data Final!"), false);
        throw frame::Abort();
    }
}

void checkBranchesGiven(const QString& branchText, BookOutput& to)
{
    if (branchText.isEmpty()) {
        to.refuse(QString::fromUtf8("É necessário informar a filial!"), true);
        throw frame::Abort();
    }
}

// The statement must take CODIGO_EMPRESA and return the count as QTDE; no row counts as 0.
int activeBranchCount(db::Database& database, const QStringList& sql, double company)
{
    db::Query q(database);
    q.setSql(sql);
    q.param("CODIGO_EMPRESA").value = company;
    q.open();
    return q.isEmpty() ? 0 : q.field("QTDE").asInteger();
}

// Accepts both kinds of line end: "1\r\n2" gives "1" and "2". Empty lines are kept, so a final
// line break adds an empty last line, and callers skip what they do not want.
QStringList memoLines(const QString& text)
{
    QStringList lines = text.split('\n');
    for (QString& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    return lines;
}

void checkCompany(bool listed, double company, BookOutput& to)
{
    if (listed && company > 0) return;
    // Without a company given, the message names the current one; if that is not positive either,
    // the user is asked to choose.
    const int asked = company > 0 ? int(company) : frame::EmpresaAtual().toInt();
    to.refuse(asked > 0 ? QString::fromUtf8("Empresa %1 não encontrada entre as empresas permitidas.").arg(asked)
                        : QString::fromUtf8("Escolha a empresa."),
              false);
    throw frame::Abort();
}

// Looks up each typed branch, adds its id to the shared filter that the book's queries use, and
// returns the caption for the header. The first unknown branch ends the run.
QString listBranches(db::Query& Q_Id, const QString& branchText, double company, int activeBranches,
                     const QString& everyBranch, BookOutput& to)
{
    const int owner = frame::EmpresaDaFilial(company);
    // The filter outlives a run, so the branches of the previous one must go first.
    frame::LimpaClausulaIn(frame::clausulaIn::filiais);
    QString caption;
    int listed = 0;
    QSet<double> ids;
    for (const QString& line : memoLines(branchText)) {
        if (line.trimmed().isEmpty()) continue;
        Q_Id.close();
        Q_Id.param("codigo_filial").value = line;
        Q_Id.param("codigo_empresa").value = owner;
        Q_Id.open();
        if (Q_Id.isEmpty()) {
            to.refuse(QString::fromUtf8("Filial (") + line
                          + QString::fromUtf8(") não cadastrada para empresa informada!"),
                      true);
            throw frame::Abort();
        }
        const double id = Q_Id.field("ID_FILIAL").asDouble();
        frame::InsereClausulaIn(frame::clausulaIn::filiais, frame::TaggedValue::real(id));
        ids.insert(id);
        caption = caption.isEmpty() ? line.trimmed() : caption + " / " + line.trimmed();
        ++listed;
    }
    // the header counts the lines typed; the inactive branches join only when no active one
    // is missing
    if (listed == activeBranches) caption = everyBranch;
    if (ids.size() == activeBranches) frame::listInactiveBranches(owner);
    // Q_Id still stands on the last branch found, because blank lines are skipped before the query
    // is closed. This comes after the test for all branches, so a company with a single active
    // branch shows its name.
    if (listed == 1) caption = Q_Id.field("RAZAO_FILIAL").asString(); // the one branch's name wins
    return caption;
}

// Moves the query to the company's row and leaves it there for the caller to read. When the
// company is not found, the query goes back to its first row, so the result must be checked before
// its fields are used.
bool selectCompany(db::Query& Q_Empresa, double company)
{
    if (!Q_Empresa.isOpen()) Q_Empresa.open();
    for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
        if (Q_Empresa.field("CODIGO_EMPRESA").asDouble() == company) return true;
    Q_Empresa.first();
    return false;
}

QString releasedClosingsWarning(db::Query& Q_Liberacao, const std::optional<QDate>& from, double company)
{
    Q_Liberacao.close();
    Q_Liberacao.param("DATA_INICIAL").value = from ? db::Value(*from) : db::Value();
    Q_Liberacao.param("CODIGO_EMPRESA").value = company;
    Q_Liberacao.open();
    // No row and a row with null DATAS both mean that there is nothing to warn about.
    if (Q_Liberacao.isEmpty() || Q_Liberacao.field("DATAS").isNull()) return {};
    return QString::fromUtf8("Os dados deste relatório podem estar inconsistentes, pois houve liberação de "
                             "fechamento nos dias ")
           + Q_Liberacao.field("DATAS").asString() + QString::fromUtf8(" que ainda não foram reprocessadas.");
}

namespace {

// A numbered print of days a delivered book of the same kind already covers: its pages would be
// a second book of them.
void checkNotDelivered(db::Database& database, const QString& kind, double company, const std::optional<QDate>& from,
                       const std::optional<QDate>& to, BookOutput& output)
{
    if (!from || !to) return;
    // Turns the failure into a refusal followed by Abort, so this check ends the run like the
    // others, with the reason shown once.
    try {
        forms::refuseDeliveredPeriod(database, company, kind, *from, *to);
    } catch (const frame::Failure& e) {
        output.refuse(e.message() + QString::fromUtf8(" Um livro numerado destes dias seria um segundo livro deles."),
                      false);
        throw frame::Abort();
    }
}

} // namespace

// Settles what a numbered print will do before any page is made. The delivery check comes first,
// then the flags are derived from the choice, then whatever would stop a volume from being closed
// is refused, and last the terms are composed.
void planOfficialPrint(const OfficialPrint& print, book::Numbering& counters, db::Database& database,
                       BookOutput& output)
{
    const TermsChoice& choice = print.terms;
    // A print that does not store its numbering uses up no pages, so it may repeat days already
    // delivered.
    if (print.writeNumbering) checkNotDelivered(database, print.kind, print.company, print.from, print.to, output);
    // Each choice implies the weaker ones: `digital` alone also sets `closeBook` and `terms`.
    counters.terms = choice.terms || choice.closeBook || choice.digital; // a volume closes with its term
    counters.closeBook = choice.closeBook || choice.digital;
    counters.digital = choice.digital;
    counters.pageOneReserved = print.pageOneIsTheTerms;
    // A start day left from an earlier run would be taken by BookCounters::writeBack() as the
    // period of this volume, so it is cleared, as are the old terms below.
    counters.closedVolumeFrom = QDate();
    output.terms.reset();
    if (!counters.terms) return;
    // Does not return: each use ends the run, so the later checks can rely on the earlier ones.
    const auto refuse = [&](const QString& message) {
        output.refuse(message, false);
        throw frame::Abort();
    };
    if (counters.closeBook && !(print.numbering && print.writeNumbering))
        refuse(QString::fromUtf8("Um volume só se encerra com a sua numeração gravada: marque \"Utilizar numeração "
                                 "automática\" e \"Gravar numeração\" (--numbering --write-numbering)."));
    // The counters are kept in the fiscal year's row, so the end date must fall in a registered
    // year; a missing date is passed as an invalid one.
    if (counters.closeBook && !forms::hasFiscalYear(database, print.company, print.to.value_or(QDate())))
        refuse(QString::fromUtf8("A empresa %1 não tem exercício cadastrado para %2: o volume não teria onde guardar a "
                                 "sua numeração.")
                   .arg(qlonglong(print.company))
                   .arg(print.to ? print.to->toString("dd/MM/yyyy") : QString()));
    // Checked now, so that a missing profile stops the run before printing begins.
    if (counters.digital && !QFile::exists(report::PdfDevice::srgbProfilePath()))
        refuse(QString::fromUtf8("O livro digital (PDF/A) precisa do perfil de cor sRGB em %1 (pacote "
                                 "icc-profiles-free).")
                   .arg(report::PdfDevice::srgbProfilePath()));
    try {
        const QDate from = print.from.value_or(QDate()), to = print.to.value_or(QDate());
        // The plan keeps a pointer to `counters`, so the caller's object must live as long as the
        // output's terms are used. Its last value is the volume's first day, which for a paper
        // volume is looked up, as the volume may hold pages of earlier prints.
        output.terms = TermsPlan{forms::termFacts(database, print.company), print.bookName, from, to, &counters,
                                 print.pageOneIsTheTerms,
                                 // a digital book is a volume of this print alone
                                 from.isValid() && to.isValid() && !counters.digital
                                     ? forms::volumeStart(database, print.company, print.kind, from, to)
                                     : from};
    } catch (const frame::Failure& e) {
        refuse(e.message());
    }
}

// Asks only when there is something to warn about: an empty warning is accepted without a box, and
// any answer other than Yes counts as a refusal.
bool confirmSigner(const report::SigningCertificate& certificate, db::Database& database, double company)
{
    const QString warning = forms::holderWarning(certificate, database, company);
    return warning.isEmpty()
           || frame::ModalUi::instance().message(frame::ModalUi::Icon::Question,
                                                 warning + QString::fromUtf8(". Assinar assim mesmo?"))
                  == frame::ModalUi::Button::Yes;
}

} // namespace forms
