#include "filing/ecd/EcdBook.h"

#include "base/Registration.h"
#include "db/Database.h"
#include "db/Query.h"
#include "filing/Chart.h"
#include "filing/FilingSql.h"
#include "filing/StatementLines.h"
#include "filing/ecd/EcdBalances.h"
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
    for (const Violation& v : violations) out << QString("[%1] %2 %3: %4").arg(v.rule, v.record, v.subject, v.text);
    return out.join('\n');
}

EcdRefused::EcdRefused(std::vector<Violation> violations)
    : frame::Failure(QString::fromUtf8("O ECD não foi gravado: %1 problema(s) nos dados.\n").arg(violations.size())
                     + violationLines(violations)),
      m_violations(std::move(violations))
{}

namespace {

const char* const bookTitle = "DIÁRIO GERAL";

QByteArray text(const QString& s)
{
    return fieldText(s);
}

QByteArray number(double n)
{
    return QByteArray::number(qlonglong(n));
}

QByteArray costCentre(double code)
{
    return code < 0 ? QByteArray() : number(code);
}

// Letters and digits only, as the registrations are written in the file.
QByteArray lettersAndDigits(const QString& s)
{
    QString out = s;
    out.remove(QRegularExpression("[^A-Za-z0-9]"));
    return out.toLatin1();
}

struct Cursor
{
    const EcdProgress& progress;
    void step(const QString& what, int percent) const
    {
        if (progress && progress(what, percent)) throw frame::Abort();
    }
};

// The accounts the file lists: those with a balance or a movement, and every one above them.
std::vector<const ChartAccount*> listedAccounts(const Chart& chart, const EcdBalances& balances,
                                                std::vector<Violation>& violations)
{
    std::set<double> keys;
    for (const auto& month : balances.months())
        for (const auto& [key, b] : month.balances) keys.insert(key.account);
    for (const auto& [key, cents] : balances.beforeClosing()) keys.insert(key.account);
    std::set<QString> classifications;
    for (double key : keys) {
        const ChartAccount* a = chart.byKey(key);
        if (!a) {
            violations.push_back({QString::fromUtf8("Plano de contas"), "I050",
                                  QString::fromUtf8("conta de código %1").arg(qlonglong(key)),
                                  QString::fromUtf8("a conta tem saldo ou lançamentos mas não é do plano da empresa")});
            continue;
        }
        if (a->synthetic)
            violations.push_back({QString::fromUtf8("Plano de contas"), "I155", a->classification,
                                  QString::fromUtf8("conta sintética com saldo ou lançamentos: eles devem estar nas "
                                                    "contas analíticas abaixo dela")});
        for (const ChartAccount* up = a; up; up = up->parent.isEmpty() ? nullptr : chart.byClassification(up->parent))
            classifications.insert(up->classification);
    }
    std::vector<const ChartAccount*> out;
    for (const QString& c : classifications) out.push_back(chart.byClassification(c));
    return out;
}

void checkChart(const Chart& chart, const std::vector<const ChartAccount*>& accounts,
                std::vector<Violation>& violations)
{
    const auto wrong = [&](const QString& rule, const ChartAccount& a, const QString& text) {
        violations.push_back({rule, "I050", a.classification, text});
    };
    if (!chart.hasNatures()) {
        violations.push_back({QString::fromUtf8("Naturezas"), "I050", QString::fromUtf8("plano de contas"),
                              QString::fromUtf8("cadastre as naturezas das contas em LIVROS.NATUREZA_CONTA (basta a "
                                                "dos primeiros níveis: 01 ativo, 02 passivo, 03 patrimônio líquido, "
                                                "04 resultado)")});
        return;
    }
    for (const ChartAccount* a : accounts) {
        const ChartAccount* parent = a->parent.isEmpty() ? nullptr : chart.byClassification(a->parent);
        // a nature missing is said once, at the highest account that lacks it
        if (!nature::known(a->nature) && !(parent && !nature::known(parent->nature)))
            wrong(QString::fromUtf8("Naturezas"), *a,
                  QString::fromUtf8("a conta não tem natureza: inclua a sua classificação, ou a de uma conta acima "
                                    "dela, em LIVROS.NATUREZA_CONTA"));
        if (a->level > 1 && !parent)
            wrong(QString::fromUtf8("Plano de contas"), *a,
                  QString::fromUtf8("conta de nível %1 sem conta superior no plano").arg(a->level));
        if (parent && parent->level != a->level - 1)
            wrong(QString::fromUtf8("Plano de contas"), *a,
                  QString::fromUtf8("a conta superior %1 está no nível %2, e esta no %3: falta a conta intermediária")
                      .arg(parent->classification)
                      .arg(parent->level)
                      .arg(a->level));
        if (parent && a->level > 2 && nature::known(a->nature) && parent->nature != a->nature)
            wrong(QString::fromUtf8("Naturezas"), *a,
                  QString::fromUtf8("natureza %1 diferente da %2 da conta superior %3")
                      .arg(a->nature, parent->nature, parent->classification));
        if (!a->synthetic && a->level < 4
            && (a->nature == nature::assets || a->nature == nature::liabilities || a->nature == nature::equity))
            wrong(QString::fromUtf8("Plano de contas"), *a,
                  QString::fromUtf8("conta analítica de ativo, passivo ou patrimônio líquido no nível %1: o mínimo é "
                                    "o 4")
                      .arg(a->level));
    }
}

// Each month's trial balance: the openings and the closings add up to zero, debits equal credits.
void checkMonths(const EcdBalances& balances, std::vector<Violation>& violations)
{
    for (const auto& month : balances.months()) {
        long long opening = 0, debits = 0, credits = 0;
        for (const auto& [key, b] : month.balances) {
            opening += b.opening;
            debits += b.debits;
            credits += b.credits;
        }
        const QString when = month.first.toString("MM/yyyy");
        if (opening != 0)
            violations.push_back({QString::fromUtf8("Saldos do mês"), "I155", when,
                                  QString::fromUtf8("os saldos iniciais não somam zero (diferença de %1 %2): falta a "
                                                    "contrapartida de um saldo de abertura")
                                      .arg(QString::fromLatin1(amountText(opening)), debitOrCredit(opening))});
        if (debits != credits)
            violations.push_back(
                {QString::fromUtf8("Saldos do mês"), "I155", when,
                 QString::fromUtf8("os débitos (%1) diferem dos créditos (%2)")
                     .arg(QString::fromLatin1(amountText(debits)), QString::fromLatin1(amountText(credits)))});
    }
}

void checkClosing(const Chart& chart, const EcdBalances& balances, const EcdRequest& request, const QDate& day,
                  std::vector<Violation>& violations)
{
    bool results = false;
    for (const auto& [key, cents] : balances.beforeClosing()) {
        const ChartAccount* a = chart.byKey(key.account);
        if (!a || a->nature != nature::result) continue;
        results = results || cents != 0;
        const auto moved = balances.closingMovement().find(key);
        const long long after = cents + (moved == balances.closingMovement().end() ? 0 : moved->second);
        if (after != 0 && !balances.closingMovement().empty())
            violations.push_back(
                {QString::fromUtf8("Encerramento do exercício"), "I355", keyName(chart, key),
                 QString::fromUtf8("a conta de resultado fica com saldo %1 %2 depois do lançamento "
                                   "de encerramento de %3")
                     .arg(QString::fromLatin1(amountText(after)), debitOrCredit(after), day.toString("dd/MM/yyyy"))});
    }
    bool moved = false; // result accounts moved in the period
    for (const auto& month : balances.months())
        for (const auto& [key, b] : month.balances) {
            const ChartAccount* a = chart.byKey(key.account);
            moved = moved || (a && a->nature == nature::result && (b.debits != 0 || b.credits != 0));
        }
    if (!results && moved && balances.closingMovement().empty())
        violations.push_back({QString::fromUtf8("Encerramento do exercício"), "I350", day.toString("dd/MM/yyyy"),
                              QString::fromUtf8("as contas de resultado foram zeradas por lançamentos que não estão "
                                                "marcados como encerramento (espécie E em "
                                                "LIVROS.ESPECIE_LANCAMENTO): grave o encerramento com livros "
                                                "encerramento, que o marca")});
    if (results && balances.closingMovement().empty())
        violations.push_back({QString::fromUtf8("Encerramento do exercício"), "I350", day.toString("dd/MM/yyyy"),
                              QString::fromUtf8("o exercício termina no período e as contas de resultado não foram "
                                                "encerradas: grave o encerramento com livros encerramento --company %1 "
                                                "--year %2")
                                  .arg(qlonglong(request.company))
                                  .arg(day.year())});
}

struct History
{
    QString code, description;
};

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

long long entryCount(db::Database& database, const EcdRequest& request)
{
    db::Query q(database);
    setCompanyPeriod(q, "ecd_quantidade_lancamentos", request.company, request.from, request.to);
    q.open();
    return q.field("LANCAMENTOS").asDouble();
}

// A branch keeps no book of its own: the digital journal is the legal entity's, its head
// office's.
void refuseABranch(db::Database& database, double company)
{
    db::Query q(database);
    q.setSql(filingSql("ecd_matriz"));
    q.param("EMPRESA").value = company;
    q.open();
    if (q.isEmpty()) return;
    throw frame::Failure(QString::fromUtf8("A empresa %1 é filial da empresa %2: o Diário Geral digital é da pessoa "
                                           "jurídica, com todos os lançamentos da matriz e das filiais; gere-o pela "
                                           "empresa %2.")
                             .arg(qlonglong(company))
                             .arg(qlonglong(q.field("CODIGO_EMPRESA").asDouble())));
}

// The violations with the causes first: what is wrong in the registry, the chart or an entry,
// then what it breaks further on (the month's sums, the balances, the statements).
std::vector<Violation> causesFirst(std::vector<Violation> violations)
{
    static const QStringList order = {"Cadastro da empresa",
                                      "Exercício",
                                      "Signatários",
                                      "Naturezas",
                                      "Plano de contas",
                                      "Centros de custo",
                                      "Valores em centavos",
                                      "Lançamento desbalanceado",
                                      "Lançamento extemporâneo",
                                      "Histórico",
                                      "Encerramento do exercício",
                                      "Continuidade dos saldos",
                                      "Movimento do mês",
                                      "Saldos do mês",
                                      "Demonstrações"};
    const auto rank = [](const Violation& v) {
        const qsizetype at = order.indexOf(v.rule);
        return at < 0 ? order.size() : at;
    };
    std::stable_sort(violations.begin(), violations.end(),
                     [&](const Violation& a, const Violation& b) { return rank(a) < rank(b); });
    return violations;
}

QByteArray amountField(long long cents)
{
    return amountText(cents);
}

} // namespace

EcdSummary writeEcd(db::Database& database, const EcdRequest& request, report::OutputFile& out,
                    const EcdProgress& progress)
{
    if (const QString problem = reg::periodProblem(request.from, request.to); !problem.isEmpty())
        throw frame::Failure(QString::fromUtf8("Período do ECD: %1.").arg(problem));
    if (!request.substituteHash.isEmpty()
        && !QRegularExpression("^[0-9A-Fa-f]{40}$").match(request.substituteHash).hasMatch())
        throw frame::Failure(QString::fromUtf8("O hash da escrituração substituída tem 40 algarismos hexadecimais."));
    if (report::OutputFile::writesInPlace(out.path()))
        throw frame::Failure(QString::fromUtf8("O ECD é gravado num arquivo: ele só toma o lugar do destino depois "
                                               "de conferido inteiro."));
    refuseABranch(database, request.company);
    const Cursor cursor{progress};
    std::vector<Violation> violations;
    std::shared_ptr<void> view = database.isServer() ? nullptr : database.holdReadView();

    cursor.step(QString::fromUtf8("Lendo o cadastro da empresa"), 0);
    EcdFacts facts = loadFacts(database, request, violations);
    numberTheBook(database, request, facts);
    const Chart chart = Chart::load(database, request.company);
    const StatementLines statementLines = StatementLines::load(database, request.company, chart);
    const QDate closingDay = facts.yearEnd.isValid() && facts.yearEnd >= request.from && facts.yearEnd <= request.to
                                 ? facts.yearEnd
                                 : QDate();

    cursor.step(QString::fromUtf8("Somando os saldos do período"), 5);
    const EcdBalances balances = EcdBalances::load(database, request.company, chart, request.from, request.to,
                                                   facts.yearStart, closingDay, violations);
    balances.checkStored(database, request.company, chart, violations);
    checkMonths(balances, violations);
    const std::vector<const ChartAccount*> accounts = listedAccounts(chart, balances, violations);
    checkChart(chart, accounts, violations);
    EcdStatements statements;
    if (closingDay.isValid()) {
        checkClosing(chart, balances, request, closingDay, violations);
        statements = EcdStatements::compute(chart, statementLines, balances.yearOpening(), balances.beforeClosing(),
                                            balances.closingMovement(), violations);
    }
    const std::vector<History> histories = usedHistories(database, request);
    QSet<QString> historyCodes;
    for (const History& h : histories) historyCodes.insert(h.code);
    std::set<double> usedCentres;
    for (const auto& month : balances.months())
        for (const auto& [key, b] : month.balances)
            if (key.costCentre >= 0) usedCentres.insert(key.costCentre);
    const std::vector<History> costCentres = usedCostCentres(database, usedCentres);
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
    for (const ChartAccount* a : detailed) detailCodes.insert(detailLineOf(statementLines, *a)->code);
    for (auto* statement : {&statements.balanceSheet, &statements.income})
        std::erase_if(*statement, [&](const StatementValue& v) {
            return v.line->type == "D" && !detailCodes.contains(v.line->code) && v.start == 0 && v.end == 0;
        });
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
    std::erase_if(planned, [](const auto& p) { return p.second == 0; });
    const long long types = qsizetype(planned.size()) + 3; // and 9900, 9990, 9999
    long long total = types + 2;                           // the 9900 lines, 9990 and 9999
    for (const auto& p : planned) total += p.second;

    cursor.step(QString::fromUtf8("Gravando o livro"), 10);
    EcdLines lines(out);
    const QByteArray name = text(facts.name);
    const QByteArray cnpj = facts.cnpj.toLatin1();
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
    lines.write("0990", {QByteArray::number(lines.blockLines('0') + 1)});
    lines.write("C001", {"1"});
    lines.write("C990", {"2"});
    lines.write("I001", {"0"});
    lines.write("I010", {"G", "9.00"});
    lines.write("I030", {"TERMO DE ABERTURA", number(facts.number), text(QString::fromUtf8(bookTitle)),
                         QByteArray::number(total), name, nire ? facts.nire.toLatin1() : QByteArray(), cnpj,
                         facts.registeredOn.isValid() ? dayText(facts.registeredOn) : QByteArray(), "",
                         text(facts.municipality), facts.yearEnd.isValid() ? dayText(facts.yearEnd) : QByteArray()});
    const QDate accountsSince = facts.yearStart.isValid() ? facts.yearStart : request.from;
    for (const ChartAccount* a : accounts) {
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
    const auto accountCode = [&](const BalanceKey& key) {
        const ChartAccount* a = chart.byKey(key.account);
        return a ? text(a->classification) : number(key.account);
    };
    for (const auto& month : balances.months()) {
        lines.write("I150", {dayText(month.first), dayText(month.last)});
        for (const auto& [key, b] : month.balances)
            lines.write("I155", {accountCode(key), costCentre(key.costCentre), amountField(b.opening),
                                 debitOrCredit(b.opening), amountField(b.debits), amountField(b.credits),
                                 amountField(b.closing()), debitOrCredit(b.closing())});
    }

    const long long items = std::max(1LL, balances.items());
    const EntriesWritten entries = writeEntries(
        database, request.company, request.from, request.to, closingDay, chart, historyCodes, lines,
        [&](long long done) {
            cursor.step(QString::fromUtf8("Gravando os lançamentos: %L1 de %L2 itens").arg(done).arg(items),
                        10 + int(85 * done / items));
        },
        violations);
    // the items add up to the month's movements of each account
    for (size_t m = 0; m < balances.months().size(); ++m) {
        std::set<BalanceKey> keys;
        for (const auto& [key, b] : balances.months()[m].balances) keys.insert(key);
        for (auto it = entries.sums.lower_bound({int(m), BalanceKey{-1e300, -1e300}});
             it != entries.sums.end() && it->first.first == int(m); ++it)
            keys.insert(it->first.second);
        for (const BalanceKey& key : keys) {
            const auto b = balances.months()[m].balances.find(key);
            const auto s = entries.sums.find({int(m), key});
            const MonthBalance month = b == balances.months()[m].balances.end() ? MonthBalance{} : b->second;
            const MonthBalance sum = s == entries.sums.end() ? MonthBalance{} : s->second;
            if (month.debits != sum.debits || month.credits != sum.credits)
                violations.push_back({QString::fromUtf8("Movimento do mês"), "I155",
                                      keyName(chart, key) + ", " + balances.months()[m].first.toString("MM/yyyy"),
                                      QString::fromUtf8("débitos e créditos do saldo (%1 / %2) diferem da soma dos "
                                                        "itens (%3 / %4)")
                                          .arg(QString::fromLatin1(amountText(month.debits)),
                                               QString::fromLatin1(amountText(month.credits)),
                                               QString::fromLatin1(amountText(sum.debits)),
                                               QString::fromLatin1(amountText(sum.credits)))});
        }
    }
    if (closingDay.isValid()) {
        lines.write("I350", {dayText(closingDay)});
        for (const auto& [key, cents] : results)
            lines.write("I355",
                        {accountCode(key), costCentre(key.costCentre), amountField(cents), debitOrCredit(cents)});
    }
    lines.write("I990", {QByteArray::number(lines.blockLines('I') + 1)});

    lines.write("J001", {"0"});
    if (closingDay.isValid()) {
        lines.write("J005", {dayText(facts.yearStart), dayText(closingDay), "1", ""});
        for (const StatementValue& v : statements.balanceSheet) {
            const StatementLine& l = *v.line;
            lines.write("J100", {text(l.code), text(l.type), QByteArray::number(l.level), text(l.parent), text(l.group),
                                 text(l.description), amountField(v.start), debitOrCredit(v.start), amountField(v.end),
                                 debitOrCredit(v.end), ""});
        }
        for (const StatementValue& v : statements.income) {
            const StatementLine& l = *v.line;
            const QByteArray group = l.group == "D" || l.group == "R" ? l.group.toLatin1() : v.end < 0 ? "R" : "D";
            lines.write("J150", {QByteArray::number(l.order), text(l.code), text(l.type), QByteArray::number(l.level),
                                 text(l.parent), text(l.description), "", "", amountField(v.end), debitOrCredit(v.end),
                                 group, ""});
        }
    }
    lines.write("J900", {"TERMO DE ENCERRAMENTO", number(facts.number), text(QString::fromUtf8(bookTitle)), name,
                         QByteArray::number(total), dayText(request.from), dayText(request.to)});
    for (const EcdSigner& s : facts.signers)
        lines.write("J930", {text(s.name), s.number.toLatin1(), text(s.qualification), s.code.toLatin1(), text(s.crc),
                             text(s.email), s.phone.toLatin1(), s.crcState.toLatin1(), text(s.crcSequence),
                             s.crcValidUntil.isValid() ? dayText(s.crcValidUntil) : QByteArray(),
                             s.legalRepresentative ? "S" : "N"});
    lines.write("J990", {QByteArray::number(lines.blockLines('J') + 1)});

    lines.write("9001", {"0"});
    for (const QByteArray& record : QList<QByteArray>(lines.records()))
        lines.write("9900", {record, QByteArray::number(lines.count(record))});
    lines.write("9900", {"9900", QByteArray::number(types)});
    lines.write("9900", {"9990", "1"});
    lines.write("9900", {"9999", "1"});
    lines.write("9990", {QByteArray::number(lines.blockLines('9') + 2)});
    lines.write("9999", {QByteArray::number(lines.lines() + 1)});

    lines.flush();
    if (!violations.empty()) throw EcdRefused(causesFirst(std::move(violations)));
    if (lines.lines() != total || lines.count("I200") != entries.entries || lines.count("I250") != entries.items)
        throw frame::Failure(QString::fromUtf8("Os lançamentos mudaram enquanto o ECD era gravado (%1 linhas "
                                               "previstas, %2 gravadas): gere-o de novo.")
                                 .arg(total)
                                 .arg(lines.lines()));
    cursor.step(QString::fromUtf8("Conferindo o arquivo no disco"), 97);
    out.complete();
    view.reset();

    EcdSummary summary;
    summary.number = facts.number;
    summary.lines = lines.lines();
    summary.entries = entries.entries;
    summary.items = entries.items;
    summary.hash = QString::fromLatin1(lines.hash().toHex().toUpper());
    if (facts.paperPages > 0 && facts.number != facts.paperVolume)
        summary.warnings << QString::fromUtf8("O Diário Geral em papel nº %1 deste exercício tem %2 páginas numeradas; "
                                              "o ECD é o nº %3. Os dias que aquele livro cobre não podem estar "
                                              "nos dois.")
                                .arg(qlonglong(std::max(1.0, facts.paperVolume)))
                                .arg(qlonglong(facts.paperPages))
                                .arg(qlonglong(facts.number));
    if (!request.record) {
        out.place();
        return summary;
    }
    database.beginWrite();
    try {
        forms::recordDelivery(
            database, request.company,
            {forms::book::digitalJournal, facts.number, request.from, request.to, {}, {}, summary.hash},
            request.substituteHash);
        out.place();
        database.commit();
    } catch (...) {
        database.rollback();
        throw;
    }
    return summary;
}

} // namespace filing::ecd
