/*
 * Writes and removes the accounting entry that zeroes a company's result accounts at the end of a
 * fiscal year. Both operations run in one write transaction: they find the fiscal year, go through
 * the refusals, change the entry and then remake the stored balances of its day. A refusal is an
 * exception, which rolls the transaction back. Balances are signed throughout, debit positive, and
 * become a positive amount with a D or C type only when an item is written.
 */
#include "filing/YearEndClosing.h"

#include "base/DecimalSum.h"
#include "base/ScopeExit.h"
#include "db/Database.h"
#include "db/Query.h"
#include "filing/Chart.h"
#include "filing/FilingSql.h"
#include "forms/DeliveredBooks.h"
#include "forms/OfficialBookSql.h"
#include "frame/Failure.h"

#include <QMap>
#include <vector>

namespace filing {

namespace {

// Serves both to look the history up and to create it, so a changed text would no longer match the
// row already stored and could add another.
const char* const closingHistory = "ENCERRAMENTO DO EXERCICIO";

QString day(const QDate& d)
{
    return d.toString("dd/MM/yyyy");
}

// Numbers are held as doubles; going through an integer prints them in full, where QString::number
// on a double would turn 1234567 into 1.23457e+06. It serves company codes and entry ids as well
// as accounts.
QString accountText(double number)
{
    return QString::number(qlonglong(number));
}

// The first and last day as registered; they need not be 1 January and 31 December.
struct FiscalYear
{
    QDate first, last;
};

// The calendar year gives only the bounds of the search, 1 January to 31 December; the dates
// returned come from the row found. Without a row it throws, so callers can rely on having a year.
FiscalYear fiscalYearEndingIn(db::Database& database, double company, int year)
{
    db::Query q(database);
    q.setSql(filingSql("exercicio_do_ano"));
    q.param("EMPRESA").value = company;
    q.param("PRIMEIRO_DIA").value = QDate(year, 1, 1);
    q.param("ULTIMO_DIA").value = QDate(year, 12, 31);
    q.open();
    if (q.isEmpty())
        throw frame::Failure(QString::fromUtf8("A empresa %1 não tem exercício que termine em %2: cadastre-o em "
                                               "VORTA_FIS.CONFIGURACAO_EXERCICIO.")
                                 .arg(accountText(company))
                                 .arg(year));
    return {q.field("DATA_INICIO").asDateTime().date(), q.field("DATA_FINAL").asDateTime().date()};
}

// The closing entry already written in the fiscal year, or 0.
std::pair<double, QDate> closingOf(db::Database& database, double company, const FiscalYear& year)
{
    db::Query q(database);
    q.setSql(filingSql("encerramento_gravado"));
    q.param("EMPRESA").value = company;
    q.param("DATA_INICIO").value = year.first;
    q.param("DATA_FINAL").value = year.last;
    q.open();
    // Callers must test the id before using the date, which is null here.
    if (q.isEmpty()) return {0, {}};
    return {q.field("ID_LANCAMENTO_CONTABIL").asDouble(), q.field("DATA").asDateTime().date()};
}

// A delivered book over the day, or after it: its balances brought forward would change.
void refuseOverDeliveredBook(db::Database& database, double company, const QDate& on, const char* what)
{
    // The far end date leaves the search open towards the future, so books that begin after the
    // day are found as well.
    const std::vector<forms::DeliveredBook> books =
        forms::deliveredBooksOver(database, company, on, QDate(9999, 12, 31));
    if (books.empty()) return;
    // One book is enough to refuse, so only the first is named in the message.
    const forms::DeliveredBook& b = books.front();
    throw frame::Failure(QString::fromUtf8("%1: o %2 nº %3 de %4 a %5, já entregue, cobre %6.")
                             .arg(QString::fromUtf8(what), forms::bookName(b.book))
                             .arg(qlonglong(b.number))
                             .arg(day(b.from), day(b.to), day(on)));
}

// The retained-earnings account of the company's registry, checked.
const ChartAccount& retainedEarnings(db::Database& database, double company, const Chart& chart)
{
    db::Query q(database);
    q.setSql(forms::officialBookSql("registro_empresa"));
    q.param("EMPRESA").value = company;
    q.open();
    if (q.isEmpty()) throw frame::Failure(QString::fromUtf8("Empresa %1 não encontrada.").arg(accountText(company)));
    if (q.field("CONTA_LUCROS_ACUMULADOS").isNull())
        throw frame::Failure(QString::fromUtf8("Informe a conta de lucros ou prejuízos acumulados da empresa %1 "
                                               "(LIVROS.EMPRESA_REGISTRO.CONTA_LUCROS_ACUMULADOS): o encerramento "
                                               "leva para ela o resultado do exercício.")
                                 .arg(accountText(company)));
    const double number = q.field("CONTA_LUCROS_ACUMULADOS").asDouble();
    // The registry holds the account's number, while the stored balances hold its key. The lookup
    // here is therefore byNumber, and resultBalances uses byKey.
    const ChartAccount* account = chart.byNumber(number);
    // Only an account that exists in the chart and is not synthetic can receive the result.
    if (!account || account->synthetic)
        throw frame::Failure(QString::fromUtf8("A conta de lucros ou prejuízos acumulados %1 não é uma conta "
                                               "analítica do plano da empresa %2.")
                                 .arg(accountText(number), accountText(company)));
    // A result account would itself be among the balances being zeroed, so the amount carried to
    // it could not rest there.
    if (account->nature == nature::result)
        throw frame::Failure(QString::fromUtf8("A conta de lucros ou prejuízos acumulados %1 (%2) tem a natureza "
                                               "04, de resultado: ela seria zerada com as outras.")
                                 .arg(accountText(number), account->classification));
    // The reference points into the chart, which must outlive its use by the caller.
    return *account;
}

// A balance of a result account at the fiscal year's end, by the stored balances' key.
struct ResultBalance
{
    double account;
    // Kept as database values, not converted, so that a NULL is written back as NULL and the
    // closing item falls on the same balance key.
    db::Value branch, costObject, origin, analytical;
    double balance; // debit positive
};

// Reads the balances stored for the day and keeps those of nature result that are not zero. An
// account missing from the chart is passed over. An empty list means there is nothing to close,
// and both callers take it that way.
std::vector<ResultBalance> resultBalances(db::Database& database, double company, const QDate& on, const Chart& chart)
{
    std::vector<ResultBalance> out;
    db::Query q(database);
    q.setSql(filingSql("saldos_na_data"));
    q.param("EMPRESA").value = company;
    q.param("DATA").value = on;
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const ChartAccount* a = chart.byKey(q.field("CODIGO_CONTA_CONTABIL").asDouble());
        const double balance = q.field("SALDO").asDouble();
        if (!a || a->nature != nature::result || balance == 0) continue;
        out.push_back({a->key, q.field("ID_FILIAL").value(), q.field("CODIGO_OBJETO_CUSTO").value(),
                       q.field("ORIGEM_ANALITICA").value(), q.field("CODIGO_ANALITICO").value(), balance});
    }
    return out;
}

// The fiscal year before, left with results and no closing: its result would be closed into this
// year's, and it could no longer be closed itself.
void refuseAfterAnOpenYear(db::Database& database, double company, const FiscalYear& year, const Chart& chart)
{
    db::Query q(database);
    q.setSql(filingSql("exercicio_anterior"));
    q.param("EMPRESA").value = company;
    q.param("DATA_INICIO").value = year.first;
    q.open();
    // With no earlier fiscal year there is nothing that could have been left open.
    if (q.isEmpty()) return;
    const FiscalYear before{q.field("DATA_INICIO").asDateTime().date(), q.field("DATA_FINAL").asDateTime().date()};
    // The year before is acceptable if it has a closing or if no result balance remains on its
    // last day. The closing is looked up first, which spares reading the balances when there is
    // one.
    if (closingOf(database, company, before).first != 0
        || resultBalances(database, company, before.last, chart).empty())
        return;
    throw frame::Failure(QString::fromUtf8("O exercício anterior, terminado em %1, tem saldos de resultado e não foi "
                                           "encerrado: encerre-o antes deste.")
                             .arg(day(before.last)));
}

// Returns the id of the closing history, creating the row on first use. It runs inside the
// caller's transaction, so a row created here disappears again if the closing fails.
double closingHistoryId(db::Database& database)
{
    db::Query q(database);
    q.setSql(filingSql("historico_encerramento"));
    q.param("DESCRICAO").value = closingHistory;
    q.open();
    // The query has to return a row even when the history does not exist: ID_HISTORICO is then
    // NULL and PROXIMO carries the id to use.
    if (!q.field("ID_HISTORICO").isNull()) return q.field("ID_HISTORICO").asDouble();
    const double id = q.field("PROXIMO").asDouble();
    db::Query insert(database);
    insert.setSql(filingSql("grava_historico"));
    insert.param("ID_HISTORICO").value = id;
    insert.param("DESCRICAO").value = closingHistory;
    insert.execute();
    return id;
}

// The company's stored balances of the day, made again from its items.
void remakeStoredBalances(db::Database& database, double company, const QDate& on)
{
    // Must run after the entry has been written or deleted, and in the same transaction; run
    // earlier, it would store balances that do not reflect the change.
    db::Query q(database);
    q.setSql(filingSql("refaz_saldos_do_dia"));
    q.param("DATA").value = on;
    q.param("EMPRESA").value = company;
    q.execute();
}

// A later year closed already stands on this year's balances: closed or undone now, this year's
// result would move into (or out of) a year whose result accounts are zeroed.
void refuseBeforeLaterClosing(db::Database& database, double company, int year, const QDate& on, const char* what)
{
    db::Query q(database);
    q.setSql(filingSql("encerramento_posterior"));
    q.param("EMPRESA").value = company;
    q.param("DATA").value = on;
    q.open();
    // The absence of a later closing shows as a NULL date, not as an empty result.
    if (q.field("DATA").isNull()) return;
    throw frame::Failure(QString::fromUtf8("%1: o exercício seguinte já foi encerrado em %2; desfaça antes os "
                                           "encerramentos posteriores a %3.")
                             .arg(QString::fromUtf8(what), day(q.field("DATA").asDateTime().date()))
                             .arg(year));
}

// Runs `work` in one write transaction: all of it stands, or none.
template <typename F> auto inOneTransaction(db::Database& database, F work)
{
    database.beginWrite();
    // Armed only once the transaction has begun, and still in force during the commit, so a commit
    // that throws is rolled back too.
    auto rollback = base::onFailure([&database] { database.rollback(); });
    auto result = work();
    database.commit();
    return result;
}

} // namespace

ClosingSummary closeFiscalYear(db::Database& database, double company, int year, const QDateTime& writtenAt)
{
    // The checks, the new numbers and the writes share one transaction, so the state that was
    // checked is the state that is written on. The refusals come before the first write.
    return inOneTransaction(database, [&] {
        const FiscalYear fiscal = fiscalYearEndingIn(database, company, year);
        ClosingSummary summary;
        summary.day = fiscal.last;
        if (const auto [entry, on] = closingOf(database, company, fiscal); entry != 0)
            throw frame::Failure(QString::fromUtf8("O exercício de %1 da empresa %2 já foi encerrado (lançamento %3 de "
                                                   "%4); desfaça-o com --undo antes de encerrá-lo de novo.")
                                     .arg(year)
                                     .arg(accountText(company), accountText(entry), day(on)));
        refuseOverDeliveredBook(database, company, fiscal.last, "O exercício não pode ser encerrado");
        refuseBeforeLaterClosing(database, company, year, fiscal.last, "O exercício não pode ser encerrado");
        // Loaded once and used by the checks and by the balances below; earnings refers into it,
        // so it must stay in scope to the end.
        const Chart chart = Chart::load(database, company);
        // Without natures no account would count as a result account, and the year would wrongly
        // look as if it had nothing to close.
        if (!chart.hasNatures())
            throw frame::Failure(QString::fromUtf8("A empresa %1 não tem as naturezas das contas: cadastre-as em "
                                                   "LIVROS.NATUREZA_CONTA (basta a dos primeiros níveis do plano); o "
                                                   "encerramento zera as contas de natureza 04, de resultado.")
                                     .arg(accountText(company)));
        refuseAfterAnOpenYear(database, company, fiscal, chart);
        const ChartAccount& earnings = retainedEarnings(database, company, chart);
        summary.retainedEarnings = earnings.number;
        const std::vector<ResultBalance> balances = resultBalances(database, company, fiscal.last, chart);
        // The summary goes back with entry 0, but with the day and the retained-earnings account
        // filled in.
        if (balances.empty()) return summary;

        db::Query numbers(database);
        numbers.setSql(filingSql("proximos_numeros"));
        numbers.param("EMPRESA").value = company;
        numbers.param("DATA").value = fiscal.last;
        numbers.open();
        summary.entry = numbers.field("LANCAMENTO").asDouble();
        // The first free item id; write takes it and counts up by one for each item.
        double item = numbers.field("ITEM").asDouble();

        db::Query entry(database);
        entry.setSql(filingSql("grava_lancamento"));
        entry.param("ID_LANCAMENTO").value = summary.entry;
        entry.param("EMPRESA").value = company;
        entry.param("DATA").value = fiscal.last;
        entry.param("SEQUENCIAL").value = numbers.field("SEQUENCIAL").value();
        entry.param("ID_HISTORICO").value = closingHistoryId(database);
        // For 2024 the document reads "ENC 2024".
        entry.param("DOCUMENTO").value = QString("ENC %1").arg(year);
        // Rebuilds the time from hour, minute and second, which drops the milliseconds.
        entry.param("CRIADO_EM").value = QDateTime(
            writtenAt.date(), QTime(writtenAt.time().hour(), writtenAt.time().minute(), writtenAt.time().second()));
        // The entry goes in before its items, which refer to it by its id.
        entry.execute();

        db::Query insert(database);
        insert.setSql(filingSql("grava_item"));
        insert.param("ID_LANCAMENTO").value = summary.entry;
        // Writes one item from a signed amount: -150 becomes 150 of type C, and 150 becomes 150 of
        // type D. The account comes separately because key supplies only the branch, cost object,
        // origin and analytical code. The one insert query is reused, so every parameter has to be
        // set again on each call.
        const auto write = [&](double account, const ResultBalance& key, double signedAmount) {
            insert.param("ID_ITEM").value = item++;
            insert.param("CONTA").value = account;
            insert.param("FILIAL").value = key.branch;
            insert.param("OBJETO").value = key.costObject;
            insert.param("ORIGEM").value = key.origin; // the balance's own key, NULL kept
            insert.param("ANALITICO").value = key.analytical;
            insert.param("VALOR").value = signedAmount < 0 ? -signedAmount : signedAmount;
            insert.param("TIPO").value = signedAmount < 0 ? "C" : "D";
            insert.execute();
            ++summary.items;
        };
        // each balance taken out, and each branch's net carried to the retained earnings there
        QMap<QString, std::pair<ResultBalance, base::DecimalSum>> byBranch;
        base::DecimalSum total;
        for (const ResultBalance& b : balances) {
            // The opposite sign brings the balance to zero. A revenue of -500 is written as D 500
            // and an expense of 150 as C 150; the branch's sum is then -350, which goes to the
            // retained earnings as C 350, so the entry balances within the branch.
            write(b.account, b, -b.balance);
            auto& [key, sum] = byBranch[b.branch.isNull() ? QString() : b.branch.toString()];
            // The retained-earnings item keeps only the branch: cost object and analytical code
            // are NULL and the origin is a dot. Each pass over the same branch assigns the same
            // key again.
            key = {earnings.key, b.branch, {}, db::Value("."), {}, 0};
            sum.add(b.balance);
            total.add(b.balance);
        }
        // A branch whose balances cancel out, such as 200 and -200, has its result accounts zeroed
        // but gets no retained-earnings item.
        for (const auto& [key, sum] : byBranch)
            if (sum.value() != 0) write(earnings.key, key, sum.value());
        // Counts the balances zeroed; summary.items also includes the retained-earnings items, so
        // it can be larger.
        summary.resultLines = int(balances.size());
        summary.result = total.value();

        db::Query kind(database);
        kind.setSql(filingSql("grava_especie"));
        kind.param("ID_LANCAMENTO").value = summary.entry;
        kind.param("ESPECIE").value = "E";
        kind.param("DATA_ORIGINAL").value = db::Value();
        kind.execute();
        // Comes last, when all the items are in place, so that the day's balances include them.
        remakeStoredBalances(database, company, fiscal.last);
        return summary;
    });
}

ClosingSummary undoClosing(db::Database& database, double company, int year)
{
    return inOneTransaction(database, [&] {
        const FiscalYear fiscal = fiscalYearEndingIn(database, company, year);
        // The day used from here on is the date of the closing entry itself, so the checks and the
        // remade balances follow the entry that is removed.
        const auto [entry, on] = closingOf(database, company, fiscal);
        if (entry == 0)
            throw frame::Failure(QString::fromUtf8("O exercício de %1 da empresa %2 não tem encerramento gravado.")
                                     .arg(year)
                                     .arg(accountText(company)));
        // Both refusals must pass before the deletion, for the same reasons as when closing.
        refuseOverDeliveredBook(database, company, on, "O encerramento não pode ser desfeito");
        refuseBeforeLaterClosing(database, company, year, on, "O encerramento não pode ser desfeito");
        db::Query remove(database);
        remove.setSql(filingSql("apaga_lancamento"));
        remove.param("ID_LANCAMENTO").value = entry;
        ClosingSummary summary;
        // Only the entry and its day are reported; the item counts and the amounts keep their zero
        // defaults.
        summary.entry = entry;
        summary.day = on;
        remove.execute();
        remakeStoredBalances(database, company, on);
        return summary;
    });
}

} // namespace filing
