/*
 * Checks the chart, the monthly sums and the year-end closing behind an ECD book, adding what is
 * wrong to a list of violations that the caller passes in, so one run can report many problems.
 * listedAccounts turns the account keys found in the balances into accounts of the chart, and
 * checkChart then goes through that list, so the first has to run before the second. checkMonths
 * and checkClosing work from the balances themselves. causesFirst reorders a finished list and
 * belongs after the checks that fill it.
 */
#include "filing/ecd/EcdChecks.h"

#include "filing/Chart.h"
#include "filing/ecd/EcdText.h"

#include <set>

namespace filing::ecd {

// Resolves the keys of the monthly balances and of the balances before closing, then climbs from
// each account through its parents. Gathering classifications in a set lists a shared parent once
// and leaves the result in text order, so "1" comes before "1.1". The pointers come from the chart
// and are not the caller's to free.
std::vector<const ChartAccount*> listedAccounts(const Chart& chart, const EcdBalances& balances,
                                                std::vector<Violation>& violations)
{
    // A balance key joins account and cost centre; keeping the account alone means one with three
    // cost centres is looked up, and reported, once.
    std::set<double> keys;
    for (const auto& month : balances.months())
        for (const auto& [key, b] : month.balances) keys.insert(key.account);
    for (const auto& [key, cents] : balances.beforeClosing()) keys.insert(key.account);
    std::set<QString> classifications;
    for (double key : keys) {
        const ChartAccount* a = chart.byKey(key);
        // Without a chart account there is no classification to climb from, so the key is reported
        // and left out of the list.
        if (!a) {
            violations.push_back({QString::fromUtf8("Plano de contas"), "I050",
                                  QString::fromUtf8("conta de código %1").arg(qlonglong(key)),
                                  QString::fromUtf8("a conta tem saldo ou lançamentos mas não é do plano da empresa")});
            continue;
        }
        // A synthetic account with a balance is reported but still listed, along with those above
        // it.
        if (a->synthetic)
            violations.push_back({QString::fromUtf8("Plano de contas"), "I155", a->classification,
                                  QString::fromUtf8("conta sintética com saldo ou lançamentos: eles devem estar nas "
                                                    "contas analíticas abaixo dela")});
        // The climb ends at an account with no parent or at a parent the chart does not hold;
        // checkChart reports that second case as a missing superior account.
        for (const ChartAccount* up = a; up; up = up->parent.isEmpty() ? nullptr : chart.byClassification(up->parent))
            classifications.insert(up->classification);
    }
    std::vector<const ChartAccount*> out;
    for (const QString& c : classifications) out.push_back(chart.byClassification(c));
    return out;
}

// Compares each account with its direct parent only. That covers the whole tree because the list
// from listedAccounts already holds the parents, which get their own turn in the loop.
void checkChart(const Chart& chart, const std::vector<const ChartAccount*>& accounts,
                std::vector<Violation>& violations)
{
    const auto wrong = [&](const QString& rule, const ChartAccount& a, const QString& text) {
        violations.push_back({rule, "I050", a.classification, text});
    };
    // With no natures registered at all, one violation says so and the level and parent checks are
    // skipped too; they run once the natures exist.
    if (!chart.hasNatures()) {
        violations.push_back({QString::fromUtf8("Naturezas"), "I050", QString::fromUtf8("plano de contas"),
                              QString::fromUtf8("cadastre as naturezas das contas em LIVROS.NATUREZA_CONTA (basta a "
                                                "dos primeiros níveis: 01 ativo, 02 passivo, 03 patrimônio líquido, "
                                                "04 resultado)")});
        return;
    }
    for (const ChartAccount* a : accounts) {
        // Null both for an account that names no parent and for one whose parent is not in the
        // chart, so the tests below must check it before use.
        const ChartAccount* parent = a->parent.isEmpty() ? nullptr : chart.byClassification(a->parent);
        // a nature missing is said once, at the highest account that lacks it
        if (!nature::known(a->nature) && !(parent && !nature::known(parent->nature)))
            wrong(QString::fromUtf8("Naturezas"), *a,
                  QString::fromUtf8("a conta não tem natureza: inclua a sua classificação, ou a de uma conta acima "
                                    "dela, em LIVROS.NATUREZA_CONTA"));
        if (a->level > 1 && !parent)
            wrong(QString::fromUtf8("Plano de contas"), *a,
                  QString::fromUtf8("conta de nível %1 sem conta superior no plano").arg(a->level));
        // Levels must go down one at a time: an account at level 4 under a parent at level 2 is
        // reported, since 2 is not 4 - 1.
        if (parent && parent->level != a->level - 1)
            wrong(QString::fromUtf8("Plano de contas"), *a,
                  QString::fromUtf8("a conta superior %1 está no nível %2, e esta no %3: falta a conta intermediária")
                      .arg(parent->classification)
                      .arg(parent->level)
                      .arg(a->level));
        // Natures may part at level 2, so an equity account (03) directly under a level 1 account
        // of liabilities (02) passes. From level 3 down the nature must match the parent's.
        if (parent && a->level > 2 && nature::known(a->nature) && parent->nature != a->nature)
            wrong(QString::fromUtf8("Naturezas"), *a,
                  QString::fromUtf8("natureza %1 diferente da %2 da conta superior %3")
                      .arg(a->nature, parent->nature, parent->classification));
        // Only the balance sheet natures need four levels: an analytical asset account at level 3
        // is reported, a result account at level 3 is not.
        if (!a->synthetic && a->level < 4
            && (a->nature == nature::assets || a->nature == nature::liabilities || a->nature == nature::equity))
            wrong(QString::fromUtf8("Plano de contas"), *a,
                  QString::fromUtf8("conta analítica de ativo, passivo ou patrimônio líquido no nível %1: o mínimo é "
                                    "o 4")
                      .arg(a->level));
    }
}

void checkMonths(const EcdBalances& balances, std::vector<Violation>& violations)
{
    for (const auto& month : balances.months()) {
        // Sums are whole cents, so the comparisons below are exact and need no tolerance. Openings
        // carry their sign and cancel out, while debits and credits are added apart.
        long long opening = 0, debits = 0, credits = 0;
        for (const auto& [key, b] : month.balances) {
            opening += b.opening;
            debits += b.debits;
            credits += b.credits;
        }
        const QString when = month.first.toString("MM/yyyy");
        if (opening != 0)
            violations.push_back({QString::fromUtf8("Saldos do mês"), "I155", when,
                                  QString::fromUtf8("os saldos iniciais não somam zero (diferença de %1): falta a "
                                                    "contrapartida de um saldo de abertura")
                                      .arg(balanceForUser(opening))});
        if (debits != credits)
            violations.push_back({QString::fromUtf8("Saldos do mês"), "I155", when,
                                  QString::fromUtf8("os débitos (%1) diferem dos créditos (%2)")
                                      .arg(amountForUser(debits), amountForUser(credits))});
    }
}

void checkClosing(const Chart& chart, const EcdBalances& balances, const EcdRequest& request, const QDate& day,
                  std::vector<Violation>& violations)
{
    bool results = false;
    // Balances are tested per account and cost centre, so 100 in one centre and -100 in another
    // count as two open balances, not as zero.
    for (const auto& [key, cents] : balances.beforeClosing()) {
        const ChartAccount* a = chart.byKey(key.account);
        if (!a || a->nature != nature::result) continue;
        results = results || cents != 0;
        const auto moved = balances.closingMovement().find(key);
        // A key the closing entry does not touch keeps its balance. With 50000 cents before
        // closing and a movement of -49900, 100 remain and are reported.
        const long long after = cents + (moved == balances.closingMovement().end() ? 0 : moved->second);
        // With no closing movement at all, a violation per account would bury the cause; the
        // single one at the end of the function covers that case.
        if (after != 0 && !balances.closingMovement().empty())
            violations.push_back({QString::fromUtf8("Encerramento do exercício"), "I355", keyName(chart, key),
                                  QString::fromUtf8("a conta de resultado fica com saldo %1 depois do lançamento "
                                                    "de encerramento de %2")
                                      .arg(balanceForUser(after), day.toString("dd/MM/yyyy"))});
    }
    bool moved = false; // result accounts moved in the period
    for (const auto& month : balances.months())
        for (const auto& [key, b] : month.balances) {
            const ChartAccount* a = chart.byKey(key.account);
            moved = moved || (a && a->nature == nature::result && (b.debits != 0 || b.credits != 0));
        }
    // Result accounts that moved in the period yet stand at zero, with no closing entry, must have
    // been emptied by ordinary entries. An idle period has no movement and raises nothing.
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

// Takes the list by value and hands the sorted copy back, so a caller has to use the result.
std::vector<Violation> causesFirst(std::vector<Violation> violations)
{
    // These texts must equal the rule names the checks write, letter for letter: a rule renamed in
    // one place only loses its position here.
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
    // A rule not in the list gets rank 15, one past the last, and so goes to the end.
    const auto rank = [](const Violation& v) {
        const qsizetype at = order.indexOf(v.rule);
        return at < 0 ? order.size() : at;
    };
    // The sort must be stable: violations of the same rule keep the order in which the checks
    // found them.
    std::stable_sort(violations.begin(), violations.end(),
                     [&](const Violation& a, const Violation& b) { return rank(a) < rank(b); });
    return violations;
}

} // namespace filing::ecd
