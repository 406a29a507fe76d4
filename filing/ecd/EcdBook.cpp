/*
 * Builds one digital journal file: it loads the company's facts, chart and balances, plans how
 * many lines of each record there will be, writes the blocks in order, and only then lets the file
 * take its place. The plan comes first because the opening term, near the top, states the total of
 * lines. Problems in the data gather in one vector handed from check to check, entry writing
 * included, and refuse the file together at the end; a bad request stops at once with its own
 * failure. The helpers above writeEcd format fields, read the lists of histories and cost centres,
 * and report progress, which is also where a cancellation is raised.
 */
#include "filing/ecd/EcdBook.h"

#include "base/Registration.h"
#include "db/Database.h"
#include "db/Query.h"
#include "filing/Chart.h"
#include "filing/FilingSql.h"
#include "filing/StatementLines.h"
#include "filing/ecd/EcdBalances.h"
#include "filing/ecd/EcdChecks.h"
#include "filing/ecd/EcdEntries.h"
#include "filing/ecd/EcdFacts.h"
#include "filing/ecd/EcdStatements.h"
#include "filing/ecd/EcdText.h"
#include "forms/DeliveredBooks.h"
#include "report/OutputFile.h"

#include <QRegularExpression>
#include <algorithm>
#include <set>

namespace filing::ecd {

namespace reg = base::registration;

QString violationLines(const std::vector<Violation>& violations)
{
    QStringList out;
    // The four texts go in by a single arg call, which replaces all the markers at once. Chained
    // calls would take a "%1" inside an account's description for a marker of their own.
    for (const Violation& v : violations) out << QString("[%1] %2 %3: %4").arg(v.rule, v.record, v.subject, v.text);
    return out.join('\n');
}

// The base class is initialised before m_violations, so the message is built from the parameter
// while it still holds the list; the move comes after.
EcdRefused::EcdRefused(std::vector<Violation> violations)
    : frame::Failure(QString::fromUtf8("O ECD não foi gravado: %1 problema(s) nos dados.\n").arg(violations.size())
                     + violationLines(violations)),
      m_violations(std::move(violations))
{}

namespace {

// Both the opening and the closing term take the title from here, so the two agree. It is UTF-8
// and goes through fromUtf8 before it becomes a field.
const char* const bookTitle = "DIÁRIO GERAL";

QByteArray text(const QString& s)
{
    return fieldText(s);
}

// Codes are held as doubles. The cast to an integer keeps them in plain digits: formatted as a
// double with the default precision, 1234567 would come out as 1.23457e+06.
QByteArray number(double n)
{
    return QByteArray::number(qlonglong(n));
}

// A negative code, such as the -1 of a balance without a cost centre, becomes an empty field; code
// 0 is a real one and is written as "0".
QByteArray costCentre(double code)
{
    return code < 0 ? QByteArray() : number(code);
}

// Letters and digits only, as the registrations are written in the file.
QByteArray lettersAndDigits(const QString& s)
{
    // "12.345-X" becomes "12345X". Accented letters go too, since the pattern keeps only plain
    // ASCII ones, so the Latin-1 conversion below has nothing to lose.
    QString out = s;
    out.remove(QRegularExpression("[^A-Za-z0-9]"));
    return out.toLatin1();
}

// Carries the caller's progress function through the steps. It keeps a reference, so it must not
// outlive the argument of writeEcd.
struct Cursor
{
    const EcdProgress& progress;
    void step(const QString& what, int percent) const
    {
        // The function may be empty, as it is by default, and calling an empty std::function would
        // throw. An answer of true becomes an Abort, which unwinds from wherever the step was
        // reported, the entry writer's callback included.
        if (progress && progress(what, percent)) throw frame::Abort();
    }
};

// A code and its description, already as text. The cost centres use the same pair.
struct History
{
    QString code, description;
};

// Histories for the company and period. Their codes serve twice: as the I075 lines and as the set
// the entry writer receives.
std::vector<History> usedHistories(db::Database& database, const EcdRequest& request)
{
    db::Query q(database);
    setCompanyPeriod(q, "ecd_historicos", request.company, request.from, request.to);
    q.open();
    std::vector<History> out;
    for (q.first(); !q.eof(); q.next())
        out.push_back({QString::number(qlonglong(q.field("ID_HISTORICO").asDouble())),
                       q.field("DESCRICAO").asString().trimmed()});
    return out;
}

// Reads the whole register of cost centres and keeps those in the set. One that is used but not
// registered is simply absent from the result, and writeEcd compares the two to report it.
std::vector<History> usedCostCentres(db::Database& database, const std::set<double>& used)
{
    db::Query q(database);
    q.setSql(filingSql("ecd_objetos_custo"));
    q.open();
    std::vector<History> out;
    for (q.first(); !q.eof(); q.next())
        if (used.count(q.field("CODIGO_OBJETO_CUSTO").asDouble()))
            out.push_back({QString::number(qlonglong(q.field("CODIGO_OBJETO_CUSTO").asDouble())),
                           q.field("DESCRICAO").asString().trimmed()});
    return out;
}

// Counts the entries ahead of writing them, for the planned total. writeEcd later compares the
// I200 lines in the file with the number writeEntries returns.
long long entryCount(db::Database& database, const EcdRequest& request)
{
    db::Query q(database);
    setCompanyPeriod(q, "ecd_quantidade_lancamentos", request.company, request.from, request.to);
    q.open();
    return q.field("LANCAMENTOS").asDouble();
}

// The company as the books take it: one of the user's companies, and not a branch (a branch keeps
// no book of its own: the digital journal is the legal entity's, its head office's).
void refuseACompanyNotPermitted(db::Database& database, double company)
{
    db::Query permitted(database);
    permitted.setSql(filingSql("ecd_empresas"));
    permitted.open();
    // A match among the permitted companies ends the check. What follows runs only for a refusal,
    // to choose its message.
    for (permitted.first(); !permitted.eof(); permitted.next())
        if (permitted.field("CODIGO_EMPRESA").asDouble() == company) return;
    db::Query q(database);
    q.setSql(filingSql("ecd_matriz"));
    q.param("EMPRESA").value = company;
    q.open();
    // No row means the company is not one to explain further; a row gives the head office, which
    // the message below names as the company to use instead.
    if (q.isEmpty())
        throw frame::Failure(
            QString::fromUtf8("Empresa %1 não encontrada entre as empresas permitidas.").arg(qlonglong(company)));
    throw frame::Failure(QString::fromUtf8("A empresa %1 é filial da empresa %2: o Diário Geral digital é da pessoa "
                                           "jurídica, com todos os lançamentos da matriz e das filiais; gere-o pela "
                                           "empresa %2.")
                             .arg(qlonglong(company))
                             .arg(qlonglong(q.field("CODIGO_EMPRESA").asDouble())));
}

} // namespace

// Faults of the request throw straight away, before the long reading starts. Faults of the data
// are added to the violations and the work goes on, so that the user gets them all in one refusal.
EcdSummary writeEcd(db::Database& database, const EcdRequest& request, report::OutputFile& out,
                    const EcdProgress& progress)
{
    if (const QString problem = reg::periodProblem(request.from, request.to); !problem.isEmpty())
        throw frame::Failure(QString::fromUtf8("Período do ECD: %1.").arg(problem));
    // An empty hash means an original file. Either letter case is accepted here, and the 0000
    // record writes it in upper case.
    if (!request.substituteHash.isEmpty()
        && !QRegularExpression("^[0-9A-Fa-f]{40}$").match(request.substituteHash).hasMatch())
        throw frame::Failure(QString::fromUtf8("O hash da escrituração substituída tem 40 algarismos hexadecimais."));
    // The output is filled before the last checks are made, so a destination written in place
    // would already hold a file that may yet be refused.
    if (report::OutputFile::writesInPlace(out.path()))
        throw frame::Failure(QString::fromUtf8("O ECD é gravado num arquivo: ele só toma o lugar do destino depois "
                                               "de conferido inteiro."));
    refuseACompanyNotPermitted(database, request.company);
    const Cursor cursor{progress};
    std::vector<Violation> violations;
    // Without a server, one read view is held from the first query until the file is complete, so
    // the plan and the entries come from the same data. With a server nothing is held here, and
    // the comparison of counts near the end catches a change in between.
    std::shared_ptr<void> view = database.isServer() ? nullptr : database.holdReadView();

    cursor.step(QString::fromUtf8("Lendo o cadastro da empresa"), 0);
    EcdFacts facts = loadFacts(database, request, violations);
    numberTheBook(database, request, facts);
    const Chart chart = Chart::load(database, request.company);
    const StatementLines statementLines = StatementLines::load(database, request.company, chart);
    // Valid only when the fiscal year ends within the period, both ends included. A book from
    // January to June of a year ending on 31 December has no closing day, and so no I350, I355,
    // J005, J100 or J150.
    const QDate closingDay = facts.yearEnd.isValid() && facts.yearEnd >= request.from && facts.yearEnd <= request.to
                                 ? facts.yearEnd
                                 : QDate();

    cursor.step(QString::fromUtf8("Somando os saldos do período"), 5);
    const EcdBalances balances = EcdBalances::load(database, request.company, chart, request.from, request.to,
                                                   facts.yearStart, closingDay, violations);
    balances.checkStored(database, request.company, chart, violations);
    checkMonths(balances, violations);
    // These accounts are the I050 lines, in this order, and their number enters the plan; the list
    // must not change between there and the writing.
    const std::vector<const ChartAccount*> accounts = listedAccounts(chart, balances, violations);
    checkChart(chart, accounts, violations);
    EcdStatements statements;
    // Without a closing day the statements stay empty, and the loops over them further down do
    // nothing.
    if (closingDay.isValid()) {
        checkClosing(chart, balances, request, closingDay, violations);
        statements = EcdStatements::compute(chart, statementLines, balances.yearOpening(), balances.beforeClosing(),
                                            balances.closingMovement(), violations);
    }
    const std::vector<History> histories = usedHistories(database, request);
    QSet<QString> historyCodes;
    for (const History& h : histories) historyCodes.insert(h.code);
    std::set<double> usedCentres;
    // Centres come from the monthly balances, which hold those with a balance or a movement. The
    // test leaves out -1, the key of amounts without a centre.
    for (const auto& month : balances.months())
        for (const auto& [key, b] : month.balances)
            if (key.costCentre >= 0) usedCentres.insert(key.costCentre);
    const std::vector<History> costCentres = usedCostCentres(database, usedCentres);
    // Every centre the balances use needs its I100 line. The comparison is by text because the
    // codes read from the register were already turned into integers in text form.
    for (double code : usedCentres)
        if (std::none_of(costCentres.begin(), costCentres.end(),
                         [&](const History& c) { return c.code == QString::number(qlonglong(code)); }))
            violations.push_back({QString::fromUtf8("Centros de custo"), "I100",
                                  QString::fromUtf8("centro de custo %1").arg(qlonglong(code)),
                                  QString::fromUtf8("há saldos ou lançamentos nele, mas ele não está cadastrado em "
                                                    "VORTA_GER.OBJETO_CUSTO")});
    std::vector<const ChartAccount*> detailed; // the analytical accounts with a statement line (I052)
    for (const ChartAccount* a : accounts)
        if (!a->synthetic && detailLineOf(statementLines, *a)) detailed.push_back(a);
    // a detail line none of the file's accounts adds to has no I052 to stand for: it goes
    QSet<QString> detailCodes;
    // Codes of the detail lines that will have at least one I052 in the file.
    for (const ChartAccount* a : detailed) detailCodes.insert(detailLineOf(statementLines, *a)->code);
    for (auto* statement : {&statements.balanceSheet, &statements.income})
        std::erase_if(*statement, [&](const StatementValue& v) {
            // All the conditions must hold: a detail line with no account under it still stays if
            // its start or end value is not zero, since dropping it would hide an amount.
            return v.line->type == "D" && !detailCodes.contains(v.line->code) && v.start == 0 && v.end == 0;
        });
    // Result accounts with a balance before the closing entries. Zero balances and keys the chart
    // does not know are left out. The list is built once, and both the planned count and the I355
    // lines use it.
    std::vector<std::pair<BalanceKey, long long>> results; // I355
    if (closingDay.isValid())
        for (const auto& [key, cents] : balances.beforeClosing()) {
            const ChartAccount* a = chart.byKey(key.account);
            if (a && a->nature == nature::result && cents != 0) results.push_back({key, cents});
        }

    // every line the file will have, by record, so the terms can state the total up front
    std::vector<std::pair<QByteArray, long long>> planned = {{"0000", 1},
                                                             {"0001", 1},
                                                             {"0007", 1},
                                                             {"0990", 1},
                                                             {"C001", 1},
                                                             {"C990", 1},
                                                             {"I001", 1},
                                                             {"I010", 1},
                                                             {"I030", 1},
                                                             {"I050", qsizetype(accounts.size())},
                                                             {"I052", qsizetype(detailed.size())},
                                                             {"I075", qsizetype(histories.size())},
                                                             {"I100", qsizetype(costCentres.size())},
                                                             {"I150", qsizetype(balances.months().size())}};
    // One I155 per key of each month, so an account with two cost centres in a month counts twice.
    long long i155 = 0;
    for (const auto& month : balances.months()) i155 += qsizetype(month.balances.size());
    planned.push_back({"I155", i155});
    planned.push_back({"I200", entryCount(database, request)});
    planned.push_back({"I250", balances.items()});
    if (closingDay.isValid()) {
        planned.push_back({"I350", 1});
        planned.push_back({"I355", qsizetype(results.size())});
    }
    planned.push_back({"I990", 1});
    planned.push_back({"J001", 1});
    if (closingDay.isValid()) {
        planned.push_back({"J005", 1});
        planned.push_back({"J100", qsizetype(statements.balanceSheet.size())});
        planned.push_back({"J150", qsizetype(statements.income.size())});
    }
    planned.push_back({"J900", 1});
    planned.push_back({"J930", qsizetype(facts.signers.size())});
    planned.push_back({"J990", 1});
    planned.push_back({"9001", 1});
    // A record with no lines must not count as a type, as it gets no 9900 line. With no histories,
    // for instance, I075 leaves the plan here.
    std::erase_if(planned, [](const auto& p) { return p.second == 0; });
    // Suppose three planned types with 1, 1 and 5 lines. That gives 6 types, hence 6 lines of
    // 9900; with 9990 and 9999 that is 8, and the 7 planned lines bring the total to 15.
    const long long types = qsizetype(planned.size()) + 3; // and 9900, 9990, 9999
    long long total = types + 2;                           // the 9900 lines, 9990 and 9999
    for (const auto& p : planned) total += p.second;

    cursor.step(QString::fromUtf8("Gravando o livro"), 10);
    // Counts the lines by record and by block as they are written; the closing records of each
    // block and the 9900 lines draw on these counts. Records must therefore go through it in file
    // order.
    EcdLines lines(out);
    const QByteArray name = text(facts.name);
    const QByteArray cnpj = facts.cnpj.toLatin1();
    // Decides both the indicator in 0000 and the field in I030, so the two cannot disagree.
    const bool nire = !facts.nire.isEmpty();
    lines.write("0000", {"LECD",
                         dayText(request.from),
                         dayText(request.to),
                         name,
                         cnpj,
                         facts.state.toLatin1(),
                         lettersAndDigits(facts.stateRegistration),
                         facts.municipalityCode.toLatin1(),
                         lettersAndDigits(facts.municipalRegistration),
                         "",
                         "0",
                         nire ? "1" : "0",
                         request.substituteHash.isEmpty() ? "0" : "1",
                         request.substituteHash.toUpper().toLatin1(),
                         facts.largeCompany ? "1" : "0",
                         "0",
                         "",
                         "N",
                         "N",
                         "0",
                         "0",
                         ""});
    lines.write("0001", {"0"});
    lines.write("0007", {"00", ""});
    // The line that closes a block counts itself, hence the 1: after 0000, 0001 and 0007 it states
    // 4. I990 and J990 do the same.
    lines.write("0990", {QByteArray::number(lines.blockLines('0') + 1)});
    lines.write("C001", {"1"});
    // A fixed count: block C holds just C001 and this line.
    lines.write("C990", {"2"});
    lines.write("I001", {"0"});
    lines.write("I010", {"G", "9.00"});
    lines.write("I030", {"TERMO DE ABERTURA", number(facts.number), text(QString::fromUtf8(bookTitle)),
                         QByteArray::number(total), name, nire ? facts.nire.toLatin1() : QByteArray(), cnpj,
                         facts.registeredOn.isValid() ? dayText(facts.registeredOn) : QByteArray(), "",
                         text(facts.municipality), facts.yearEnd.isValid() ? dayText(facts.yearEnd) : QByteArray()});
    // The date given to accounts without a usable one of their own, and to all cost centres: the
    // start of the fiscal year, or of the period when that is not known.
    const QDate accountsSince = facts.yearStart.isValid() ? facts.yearStart : request.from;
    for (const ChartAccount* a : accounts) {
        // An inclusion date after the period would postdate the book: in one that ends on 30 June,
        // an account included on 15 August takes accountsSince instead.
        lines.write("I050", {dayText(a->included.isValid() && a->included <= request.to ? a->included : accountsSince),
                             a->nature.toLatin1(), a->synthetic ? "S" : "A", QByteArray::number(a->level),
                             text(a->classification), text(a->parent), text(a->description)});
        // an account's statement line is its child record: right under it
        if (const StatementLine* line = a->synthetic ? nullptr : detailLineOf(statementLines, *a))
            lines.write("I052", {"", text(line->code)});
    }
    for (const History& h : histories) lines.write("I075", {text(h.code), text(h.description)});
    for (const History& c : costCentres)
        lines.write("I100", {dayText(accountsSince), text(c.code), text(c.description)});
    // An account missing from the chart is written by its numeric key, so the line can still be
    // formed. I155 and I355 share this rule.
    const auto accountCode = [&](const BalanceKey& key) {
        const ChartAccount* a = chart.byKey(key.account);
        return a ? text(a->classification) : number(key.account);
    };
    for (const auto& month : balances.months()) {
        lines.write("I150", {dayText(month.first), dayText(month.last)});
        // The plan counted the same map, so each key gives exactly one line. Amount and side are
        // separate fields: the balances are signed, debit positive, and debitOrCredit supplies the
        // side.
        for (const auto& [key, b] : month.balances)
            lines.write("I155", {accountCode(key), costCentre(key.costCentre), amountText(b.opening),
                                 debitOrCredit(b.opening), amountText(b.debits), amountText(b.credits),
                                 amountText(b.closing()), debitOrCredit(b.closing())});
    }

    // At least 1, because the progress divides by it; a period without items would otherwise
    // divide by zero.
    const long long items = std::max(1LL, balances.items());
    const EntriesWritten entries = writeEntries(
        database, request.company, request.from, request.to, closingDay, chart, historyCodes, lines,
        [&](long long done) {
            // The entries take the progress from 10 to 95: with 50 of 200 items done, 85 * 50 /
            // 200 gives 21 in whole numbers, and the step reports 31.
            cursor.step(QString::fromUtf8("Gravando os lançamentos: %L1 de %L2 itens").arg(done).arg(items),
                        10 + int(85 * done / items));
        },
        violations);
    // the items add up to the month's movements of each account
    for (size_t m = 0; m < balances.months().size(); ++m) {
        // The keys of both sides are joined, so an account found only in the balances or only in
        // the items written is compared as well.
        std::set<BalanceKey> keys;
        for (const auto& [key, b] : balances.months()[m].balances) keys.insert(key);
        // The sums are ordered by month and then by key. A key far below any real code makes the
        // search land on the month's first sum, and the loop stops when the month changes.
        for (auto it = entries.sums.lower_bound({int(m), BalanceKey{-1e300, -1e300}});
             it != entries.sums.end() && it->first.first == int(m); ++it)
            keys.insert(it->first.second);
        for (const BalanceKey& key : keys) {
            const auto b = balances.months()[m].balances.find(key);
            const auto s = entries.sums.find({int(m), key});
            // A side without the key counts as zero, so any movement on the other side shows as a
            // difference.
            const MonthBalance month = b == balances.months()[m].balances.end() ? MonthBalance{} : b->second;
            const MonthBalance sum = s == entries.sums.end() ? MonthBalance{} : s->second;
            // Only debits and credits are compared, as the items say nothing of the opening
            // balance. Amounts are whole cents, so the comparison is exact, with no tolerance.
            if (month.debits != sum.debits || month.credits != sum.credits)
                violations.push_back({QString::fromUtf8("Movimento do mês"), "I155",
                                      keyName(chart, key) + ", " + balances.months()[m].first.toString("MM/yyyy"),
                                      QString::fromUtf8("débitos e créditos do saldo (%1 / %2) diferem da soma dos "
                                                        "itens (%3 / %4)")
                                          .arg(amountForUser(month.debits), amountForUser(month.credits),
                                               amountForUser(sum.debits), amountForUser(sum.credits))});
        }
    }
    if (closingDay.isValid()) {
        lines.write("I350", {dayText(closingDay)});
        for (const auto& [key, cents] : results)
            lines.write("I355",
                        {accountCode(key), costCentre(key.costCentre), amountText(cents), debitOrCredit(cents)});
    }
    lines.write("I990", {QByteArray::number(lines.blockLines('I') + 1)});

    lines.write("J001", {"0"});
    if (closingDay.isValid()) {
        lines.write("J005", {dayText(facts.yearStart), dayText(closingDay), "1", ""});
        for (const StatementValue& v : statements.balanceSheet) {
            const StatementLine& l = *v.line;
            lines.write("J100", {text(l.code), text(l.type), QByteArray::number(l.level), text(l.parent), text(l.group),
                                 text(l.description), amountText(v.start), debitOrCredit(v.start), amountText(v.end),
                                 debitOrCredit(v.end), ""});
        }
        for (const StatementValue& v : statements.income) {
            const StatementLine& l = *v.line;
            // The line's own group counts when it is D or R. Otherwise the sign decides: an end
            // value of -150000 cents gives R, while a positive or zero one gives D.
            const QByteArray group = l.group == "D" || l.group == "R" ? l.group.toLatin1() : v.end < 0 ? "R" : "D";
            lines.write("J150", {QByteArray::number(l.order), text(l.code), text(l.type), QByteArray::number(l.level),
                                 text(l.parent), text(l.description), "", "", amountText(v.end), debitOrCredit(v.end),
                                 group, ""});
        }
    }
    // Repeats the number, title and total of the opening term, from the same variables.
    lines.write("J900", {"TERMO DE ENCERRAMENTO", number(facts.number), text(QString::fromUtf8(bookTitle)), name,
                         QByteArray::number(total), dayText(request.from), dayText(request.to)});
    for (const EcdSigner& s : facts.signers)
        lines.write("J930", {text(s.name), s.number.toLatin1(), text(s.qualification), s.code.toLatin1(), text(s.crc),
                             text(s.email), s.phone.toLatin1(), s.crcState.toLatin1(), text(s.crcSequence),
                             s.crcValidUntil.isValid() ? dayText(s.crcValidUntil) : QByteArray(),
                             s.legalRepresentative ? "S" : "N"});
    lines.write("J990", {QByteArray::number(lines.blockLines('J') + 1)});

    lines.write("9001", {"0"});
    // Loops over a copy of the record list, because writing the first 9900 adds a record to the
    // counts being read. The three types still to come are stated by hand below.
    for (const QByteArray& record : QList<QByteArray>(lines.records()))
        lines.write("9900", {record, QByteArray::number(lines.count(record))});
    // The 9900 lines include this one and the two after it, so their number equals the number of
    // types.
    lines.write("9900", {"9900", QByteArray::number(types)});
    lines.write("9900", {"9990", "1"});
    lines.write("9900", {"9999", "1"});
    // Adds 2, for this line and the 9999 after it, which belongs to the same block.
    lines.write("9990", {QByteArray::number(lines.blockLines('9') + 2)});
    // The 9999 line counts itself, so this figure matches the total planned in the terms.
    lines.write("9999", {QByteArray::number(lines.lines() + 1)});

    lines.flush();
    // Thrown only now because the entries and the monthly comparison add violations while the file
    // is being written. The output has been neither completed nor placed at this point.
    if (!violations.empty()) throw EcdRefused(causesFirst(std::move(violations)));
    // The terms already state the planned total, so any difference would make the file contradict
    // itself. The entry and item counts are compared as well, since a line more of one and a line
    // less of the other would leave the total unchanged.
    if (lines.lines() != total || lines.count("I200") != entries.entries || lines.count("I250") != entries.items)
        throw frame::Failure(QString::fromUtf8("Os lançamentos mudaram enquanto o ECD era gravado (%1 linhas "
                                               "previstas, %2 gravadas): gere-o de novo.")
                                 .arg(total)
                                 .arg(lines.lines()));
    cursor.step(QString::fromUtf8("Conferindo o arquivo no disco"), 97);
    out.complete();
    // The read view ends before the write transaction below begins.
    view.reset();

    EcdSummary summary;
    summary.number = facts.number;
    summary.lines = lines.lines();
    summary.entries = entries.entries;
    summary.items = entries.items;
    summary.hash = QString::fromLatin1(lines.hash().toHex().toUpper());
    // Warns only when a paper book with numbered pages exists and its volume is not the number
    // this file takes. A volume of 0 is shown as 1.
    if (facts.paperPages > 0 && facts.number != facts.paperVolume)
        summary.warnings << QString::fromUtf8("O Diário Geral em papel nº %1 deste exercício tem %2 páginas numeradas; "
                                              "o ECD é o nº %3. Os dias que aquele livro cobre não podem estar "
                                              "nos dois.")
                                .arg(qlonglong(std::max(1.0, facts.paperVolume)))
                                .arg(qlonglong(facts.paperPages))
                                .arg(qlonglong(facts.number));
    // Without recording, the file is placed and the database is left as it was.
    if (!request.record) {
        out.place();
        return summary;
    }
    database.beginWrite();
    try {
        // The hash stored is that of the finished file, which is why the delivery can be recorded
        // only after everything is written.
        forms::recordDelivery(
            database, request.company,
            {forms::book::digitalJournal, facts.number, request.from, request.to, {}, {}, summary.hash},
            request.substituteHash);
        // Placed between the record and the commit: if the file cannot take its place, the
        // exception undoes the delivery record too, and no book is registered without its file.
        out.place();
        database.commit();
    } catch (...) {
        // Catches whatever was thrown, undoes the record and passes the same exception on, so the
        // caller still learns the cause.
        database.rollback();
        throw;
    }
    return summary;
}

} // namespace filing::ecd
