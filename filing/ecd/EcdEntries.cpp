/*
 * Writes the journal's entries and their items as I200 and I250 lines, checking them on the way
 * and adding up the movement of each month. writeEntries reads one row per item and gathers the
 * rows of an entry in an Entry; when the id changes, Writer checks and writes the gathered entry
 * and starts the next. The header line carries the entry's total, so nothing of an entry can be
 * written before its last item is read. Violations do not stop the writing: a faulty entry still
 * reaches the lines and the sums.
 */
#include "filing/ecd/EcdEntries.h"

#include "db/Query.h"
#include "filing/Chart.h"
#include "filing/FilingSql.h"
#include "filing/ecd/EcdText.h"

namespace filing::ecd {

namespace {

// One row of an entry, kept until the entry is complete. The account is null when the key is not
// in the chart, which is why the key is kept beside it; a cost centre of -1 means none.
struct Item
{
    const ChartAccount* account;
    double accountKey, costCentre;
    long long cents;
    bool debit;
    QByteArray history;
};

struct Entry
{
    // -1 marks that no entry has been read yet; writeEntries relies on real ids being zero or
    // more.
    double id = -1;
    QDate day, original;
    QString kind;
    QByteArray document, standardHistory;
    QString historyText; // the entry's own part of each item's history
    std::vector<Item> items;
};

// Drops blank parts before joining, so a missing document or complement leaves no stray spaces: "
// 123 ", "" and "rent" give "123 rent".
QString joined(const QStringList& parts)
{
    QStringList out;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) out << p.trimmed();
    return out.join(' ');
}

// Its calls follow a fixed order for each entry: start, add once per item, finish. It holds
// references to the chart, the histories, the lines and the violations, so these must outlive it.
class Writer
{
public:
    Writer(const QDate& from, const QDate& closingDay, const Chart& chart, const QSet<QString>& histories,
           EcdLines& lines, std::vector<Violation>& violations)
        : m_from(from), m_closingDay(closingDay), m_chart(chart), m_histories(histories), m_lines(lines),
          m_violations(violations)
    {}

    // Takes the fields of the entry from its first row and empties the items, since the same Entry
    // object serves the whole run.
    void start(db::Query& q, Entry& e)
    {
        e.id = q.field("ID_LANCAMENTO_CONTABIL").asDouble();
        e.day = q.field("DATA").asDateTime().date();
        e.kind = q.field("ESPECIE").asString();
        e.original = q.field("DATA_ORIGINAL").asDateTime().date();
        e.document = fieldText(q.field("DOCUMENTO").asString());
        const QString history = q.field("ID_HISTORICO").isNull()
                                    ? QString()
                                    : QString::number(qlonglong(q.field("ID_HISTORICO").asDouble()));
        // A standard history that is not among the listed ones is left blank, so the item must
        // then have a text of its own to pass the history check in finish.
        e.standardHistory = m_histories.contains(history) ? history.toLatin1() : QByteArray();
        e.historyText = joined({q.field("DOCUMENTO").asString(), q.field("COMPLEMENTO").asString()});
        e.items.clear();
    }

    void add(db::Query& q, Entry& e)
    {
        const double key = q.field("CODIGO_CONTA_CONTABIL").asDouble();
        const auto cents = centsOf(q.field("VALOR").asDouble());
        // The item is kept after the violation. A value with no exact cents counts as 0, so the
        // same entry may also be reported as unbalanced.
        if (!cents || *cents <= 0)
            wrong(e, QString::fromUtf8("Valores em centavos"),
                  QString::fromUtf8("item de valor %1: o valor deve ser positivo, com até duas casas decimais")
                      .arg(q.field("VALOR").asString()));
        e.items.push_back({m_chart.byKey(key), key,
                           q.field("CODIGO_OBJETO_CUSTO").isNull() ? -1 : q.field("CODIGO_OBJETO_CUSTO").asDouble(),
                           cents.value_or(0), q.field("TIPO").asString() == "D",
                           fieldText(joined({e.historyText, q.field("COMPLEMENTO_ITEM").asString()}))});
    }

    void finish(const Entry& e, MonthSums& sums)
    {
        long long debits = 0, credits = 0;
        for (const Item& i : e.items) (i.debit ? debits : credits) += i.cents;
        if (debits != credits)
            wrong(e, QString::fromUtf8("Lançamento desbalanceado"),
                  QString::fromUtf8("débitos %1 e créditos %2").arg(amountForUser(debits), amountForUser(credits)));
        // Any kind other than E or X, a blank one included, is written as N.
        const char* kind = e.kind == "E" ? "E" : e.kind == "X" ? "X" : "N";
        // The original date must be strictly before the period: for a period from 01/01, an
        // original date of 01/01 is reported and 31/12 of the year before passes.
        if (e.kind == "X" && !(e.original.isValid() && e.original < m_from))
            wrong(e, QString::fromUtf8("Lançamento extemporâneo"),
                  QString::fromUtf8("a data original (LIVROS.ESPECIE_LANCAMENTO.DATA_ORIGINAL) deve ser anterior "
                                    "ao início do período"));
        // An invalid closing day differs from any valid date, so in a period without a year end
        // each closing entry is reported, with the second message.
        if (e.kind == "E" && e.day != m_closingDay)
            wrong(e, QString::fromUtf8("Encerramento do exercício"),
                  m_closingDay.isValid()
                      ? QString::fromUtf8("lançamento de encerramento (espécie E) fora do último dia do exercício, "
                                          "%1: o livro traz um só encerramento, o do exercício")
                            .arg(m_closingDay.toString("dd/MM/yyyy"))
                      : QString::fromUtf8("lançamento de encerramento (espécie E) num período em que o exercício "
                                          "não termina: o encerramento vai no livro que contém o último dia do "
                                          "exercício"));
        if (e.kind == "X")
            for (const Item& i : e.items)
                if (i.account && i.account->nature == nature::result) {
                    wrong(e, QString::fromUtf8("Lançamento extemporâneo"),
                          QString::fromUtf8("item na conta de resultado %1: um lançamento extemporâneo não move "
                                            "contas de resultado")
                              .arg(i.account->classification));
                    // One violation per entry is enough, however many of its items are on result
                    // accounts.
                    break;
                }
        // The total is that of the debit side, even when the credits differ.
        m_lines.write("I200", {fieldText(QString::number(qlonglong(e.id))), dayText(e.day), amountText(debits), kind,
                               e.kind == "X" && e.original.isValid() ? dayText(e.original) : QByteArray()});
        // Months count from the period's first month as 0, across years: from 11/2023, an entry of
        // 02/2024 gives 12 + 2 - 11 = 3.
        const int month = (e.day.year() - m_from.year()) * 12 + e.day.month() - m_from.month();
        for (const Item& i : e.items) {
            if (!i.account || i.account->synthetic)
                wrong(e, QString::fromUtf8("Plano de contas"),
                      i.account ? QString::fromUtf8("item na conta sintética %1").arg(i.account->classification)
                                : QString::fromUtf8("item numa conta de código %1, fora do plano da empresa")
                                      .arg(qlonglong(i.accountKey)));
            if (i.history.isEmpty() && e.standardHistory.isEmpty())
                wrong(e, QString::fromUtf8("Histórico"),
                      QString::fromUtf8("item sem histórico padrão e sem complemento"));
            m_lines.write("I250", {i.account ? fieldText(i.account->classification) : QByteArray(),
                                   i.costCentre < 0 ? QByteArray() : QByteArray::number(qlonglong(i.costCentre)),
                                   amountText(i.cents), i.debit ? "D" : "C", e.document, e.standardHistory, i.history,
                                   QByteArray()});
            // Summed by the raw key, so items on accounts outside the chart still count in the
            // month's movement. Entries of all kinds go in, closing ones included.
            MonthBalance& sum = sums[{month, BalanceKey{i.accountKey, i.costCentre}}];
            (i.debit ? sum.debits : sum.credits) += i.cents;
        }
    }

private:
    void wrong(const Entry& e, const QString& rule, const QString& text)
    {
        m_violations.push_back(
            {rule, "I200",
             QString::fromUtf8("lançamento %1 de %2").arg(qlonglong(e.id)).arg(e.day.toString("dd/MM/yyyy")), text});
    }

    QDate m_from, m_closingDay;
    const Chart& m_chart;
    const QSet<QString>& m_histories;
    EcdLines& m_lines;
    std::vector<Violation>& m_violations;
};

} // namespace

// Makes a single forward pass. The rows of an entry must come together: if an id returned after
// another entry, it would be taken for a new one, written and counted again.
EntriesWritten writeEntries(db::Database& database, double company, const QDate& from, const QDate& to,
                            const QDate& closingDay, const Chart& chart, const QSet<QString>& histories,
                            EcdLines& lines, const std::function<void(long long items)>& itemDone,
                            std::vector<Violation>& violations)
{
    EntriesWritten out;
    Writer writer(from, closingDay, chart, histories, lines, violations);
    db::Query q(database);
    setCompanyPeriod(q, "ecd_lancamentos", company, from, to);
    q.readForward(1); // written once, from the first row to the last
    q.open();
    Entry entry;
    for (q.first(); !q.eof(); q.next()) {
        if (q.field("ID_LANCAMENTO_CONTABIL").asDouble() != entry.id) {
            // The first row has no entry before it to finish.
            if (entry.id >= 0) writer.finish(entry, out.sums);
            writer.start(q, entry);
            ++out.entries;
        }
        writer.add(q, entry);
        ++out.items;
        // Progress is told once per 4096 items: 10000 items give two calls, with 4096 and 8192.
        // The final count is in the returned struct.
        if (itemDone && out.items % 4096 == 0) itemDone(out.items);
    }
    // No later row announces the end of the last entry, so it is finished here. When the query
    // gives no rows the id is still -1 and nothing is written.
    if (entry.id >= 0) writer.finish(entry, out.sums);
    return out;
}

} // namespace filing::ecd
