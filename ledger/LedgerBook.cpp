/*
 * Builds the report layouts on first use, reopens the counterpart rows of a detail line, and fills
 * SALDO_FINAL in the rows before an export. A fill pass walks its data set from the first row,
 * calls Pesquisa_Saldo_Anterior and then saldoAnterior for the balance brought forward, adds the
 * row's own running balance and posts the sum into the row. The two detailed passes share one
 * per-row function that remembers the previous break, so rows must reach it in order. The summary
 * pass looks the balance up again on every row.
 */
#include "ledger/LedgerBook.h"

#include "forms/DeliveredBooks.h"

#include "base/ScopeExit.h"
#include "db/Database.h"
#include "forms/BookRunSteps.h"
#include "ledger/ClassificationLayout.h"
#include "ledger/DetailedLayout.h"
#include "ledger/SummaryLayout.h"

namespace ledger {

namespace {

// A walk over a data set from its first row, which leaves it on its first row again, also
// when the walk fails.
auto walkFromFirst(db::Query& q)
{
    q.first();
    // The caller must keep the returned guard in a named variable: a discarded one would rewind at
    // once instead of at the end of the walk. A data set closed in the meantime is left alone.
    return base::onExit([&q] {
        if (q.isOpen()) q.first();
    });
}

} // namespace

// With attribute A running 10, 30 and then B running 5, 12, the results are 10, 30, 35, 42: the
// change to B adds A's last sum, 30, to what came before.
double BreakRunningSum::next(const QString& attribute, double attributeRunning)
{
    if (!m_started) {
        m_started = true;
        m_attributesBefore = 0;
        m_attribute = attribute;
    } else if (attribute != m_attribute) {
        m_attributesBefore = db::decimalSum(m_attributesBefore, m_last);
        m_attribute = attribute;
    }
    // Stored only after the attribute test, which needs the last sum of the attribute just left.
    m_last = attributeRunning;
    return db::decimalSum(m_attributesBefore, attributeRunning);
}

LedgerBook::LedgerBook(db::Database& database)
    : data(database), m_database(database),
      m_counters(database, LedgerDataSets::sql("numero_livro"), LedgerDataSets::sql("grava_numeracao"), "data",
                 forms::book::ledger)
{}

// Defined here because the unique_ptr members need the complete layout classes to delete them.
LedgerBook::~LedgerBook() = default;

bool LedgerBook::selectCompany(double code)
{
    return forms::selectCompany(data.Q_Empresa, code);
}

report::Report& LedgerBook::layout(Layout which)
{
    switch (which) {
    case Layout::Summary:
        if (!m_summary) m_summary = std::make_unique<SummaryLayout>(*this);
        return m_summary->ppRelatorioResumo;
    case Layout::Classification:
        if (!m_classification) m_classification = std::make_unique<ClassificationLayout>(*this);
        return m_classification->ppRelatorio2;
    case Layout::Detailed:
        break;
    }
    // Reached by Layout::Detailed, which breaks out of the switch. As with the others, the layout
    // is built once and then kept, so later runs get the same object.
    if (!m_detailed) m_detailed = std::make_unique<DetailedLayout>(*this);
    return m_detailed->Report;
}

bool LedgerBook::openCounterparts(db::Query& row)
{
    // On false Q_detalhe is not touched and may still hold an earlier item's rows, so the result
    // decides whether the block may show.
    if (!request.counterpartDetail || row.field(QStringLiteral("CONTRA_PARTIDA")).asString() != "DIVERSOS")
        return false;
    db::Query& detalhe = data.Q_detalhe;
    detalhe.close();
    detalhe.param("ID_LANCAMENTO_CONTABIL").value = row.field(QStringLiteral("ID_LANCAMENTO_CONTABIL")).value();
    detalhe.param("ID_ITEM_LANCAMENTO").value = row.field(QStringLiteral("ID_ITEM_LANCAMENTO")).value();
    if (!detalhe.isPrepared()) detalhe.prepare();
    detalhe.open();
    return true;
}

void LedgerBook::CalculaSaldoFinalRelatorio()
{
    calculaSaldoFinal(Source::Relatorio);
}

void LedgerBook::CalculaSaldoFinalRelatorio2()
{
    calculaSaldoFinal(Source::Relatorio2);
}

void LedgerBook::calculaSaldoFinal(Source source)
{
    db::Query& q = detailedRows(source);
    const auto walk = walkFromFirst(q);
    const std::function<void()> complete = saldoFinalOfEachRow(source);
    for (; !q.eof(); q.next()) complete();
}

db::Query& LedgerBook::detailedRows(Source source)
{
    return source == Source::Relatorio2 ? data.Q_Relatorio2 : data.Q_Relatorio;
}

// The row's running balance plus the balance its break (or its break and attribute) brought
// forward, looked up once per break.
std::function<void()> LedgerBook::saldoFinalOfEachRow(Source source)
{
    db::Query& q = detailedRows(source);
    struct Walk
    {
        // Without this flag a first row whose break text is empty would match the empty
        // previousBreak and skip its lookup.
        bool firstRow = true;
        double brought = 0;
        QString previousBreak, previousAttribute;
        BreakRunningSum movement;
    };
    const bool byAttribute = request.attributeBreaksOn();
    const int breakColumn = q.fieldIndex("DESCRICAO_QUEBRA");
    const int attributeColumn = q.fieldIndex("atributo");
    // the running sum of the break and attribute where the attributes break, else of the break
    const int runningIndex =
        q.fieldIndex(source == Source::Relatorio2 && byAttribute ? "SALDO_atributo" : "SALDO_QUEBRA");
    const bool acrossAttributes = source == Source::Relatorio && !byAttribute;
    db::Field saldoFinal = q.field("SALDO_FINAL");
    // The walk's state sits behind a shared_ptr so that copies of the returned function continue
    // the same walk. It refers to the book and its data set, which must outlive it.
    return [this, &q, source, byAttribute, acrossAttributes, breakColumn, attributeColumn, runningIndex, saldoFinal,
            walk = std::make_shared<Walk>()]() mutable {
        const QString breakText = q.field(breakColumn).asString();
        const QString attribute = byAttribute ? q.field(attributeColumn).asString() : QString();
        if (walk->firstRow || breakText != walk->previousBreak || attribute != walk->previousAttribute) {
            // The lookup takes its parameters from the current row, so it has to run while the
            // cursor stands on the first row of the new break.
            Pesquisa_Saldo_Anterior(source, byAttribute ? Scope::Attribute : Scope::Break);
            walk->brought = saldoAnterior();
            if (breakText != walk->previousBreak || walk->firstRow) walk->movement.restart();
        }
        walk->firstRow = false;
        walk->previousBreak = breakText;
        walk->previousAttribute = attribute;
        const double running = q.field(runningIndex).asDouble();
        const double movement =
            acrossAttributes ? walk->movement.next(q.field(attributeColumn).asString(), running) : running;
        q.edit();
        // With 100 brought forward and a movement of 10, 30, 35, the rows get 110, 130, 135.
        saldoFinal.setValue(db::Value(db::decimalSum(movement, walk->brought)));
        q.post();
    };
}

void LedgerBook::CalculaSaldoFinalResumo()
{
    db::Query& q = data.Q_Resumo;
    const auto walk = walkFromFirst(q);
    db::Field saldoFinal = q.field("SALDO_FINAL");
    for (; !q.eof(); q.next()) {
        // A line counts the whole group (its entries, debit and credit), also when the attributes
        // break: its balance is the group's, not one attribute's.
        Pesquisa_Saldo_Anterior(Source::Resumo, Scope::Break);
        const double brought = saldoAnterior();
        q.edit();
        saldoFinal.setValue(db::Value(db::decimalSum(q.field("SALDO_ATUAL_QUEBRA").asDouble(), brought)));
        q.post();
    }
}

} // namespace ledger
