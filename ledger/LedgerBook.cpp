#include "ledger/LedgerBook.h"

#include "db/Database.h"
#include "ledger/DetailedLayout.h"
#include "server/ScopeExit.h"

#include <charconv>
#include <cmath>

namespace ledger {

namespace {

// Decimal places of a number's shortest decimal text.
int decimalPlaces(double v)
{
    char buffer[40];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    const std::string_view text(buffer, ec == std::errc() ? size_t(end - buffer) : 0);
    if (text.find('e') != std::string_view::npos) return 9;
    const size_t dot = text.find('.');
    return dot == std::string_view::npos ? 0 : int(text.size() - dot - 1);
}

// The sum of two amounts as a decimal sum: 0.1 + 0.2 gives 0.3, not 0.30000000000000004.
double decimalSum(double a, double b)
{
    const int places = std::min(9, std::max(decimalPlaces(a), decimalPlaces(b)));
    const double scale = std::pow(10.0, places);
    return std::round((a + b) * scale) / scale;
}

// A walk over a data set from its first row, which leaves it on its first row again, also
// when the walk fails.
auto walkFromFirst(db::Query& q)
{
    q.first();
    return server::onExit([&q] {
        if (q.isOpen()) q.first();
    });
}

} // namespace

LedgerBook::LedgerBook(db::Database& database) : data(database), m_database(database) {}

LedgerBook::~LedgerBook() = default;

bool LedgerBook::selectCompany(double code)
{
    db::Query& q = data.Q_Empresa;
    if (!q.isOpen()) q.open();
    for (q.first(); !q.eof(); q.next())
        if (q.field("CODIGO_EMPRESA").asDouble() == code) return true;
    q.first();
    return false;
}

report::Report* LedgerBook::layout(Layout which)
{
    if (which != Layout::Detailed) return nullptr; // the summary and classification layouts are not built yet
    if (!m_detailed) m_detailed = std::make_unique<DetailedLayout>(*this);
    return &m_detailed->Report;
}

void LedgerBook::CalculaSaldoFinalRelatorio()
{
    calculaSaldoFinal(data.Q_Relatorio, Source::Relatorio, "SALDO_QUEBRA");
}

void LedgerBook::CalculaSaldoFinalRelatorio2()
{
    calculaSaldoFinal(data.Q_Relatorio2, Source::Relatorio2, "SALDO_atributo");
}

// SALDO_FINAL of each row: the row's running balance plus the balance its break (or its
// break and attribute) brought forward, looked up once per break.
void LedgerBook::calculaSaldoFinal(db::Query& q, Source source, const char* runningColumn)
{
    const auto walk = walkFromFirst(q);
    const bool byAttribute = request.attributeBreaksOn();
    const int breakColumn = q.fieldIndex("DESCRICAO_QUEBRA");
    const int attributeColumn = q.fieldIndex("atributo");
    const int runningIndex = q.fieldIndex(runningColumn);
    db::Field saldoFinal = q.field("SALDO_FINAL");
    double brought = 0;
    QString previousBreak, previousAttribute;
    for (bool firstRow = true; !q.eof(); q.next(), firstRow = false) {
        const QString breakText = q.field(breakColumn).asString();
        const QString attribute = byAttribute ? q.field(attributeColumn).asString() : QString();
        if (firstRow || breakText != previousBreak || attribute != previousAttribute) {
            Pesquisa_Saldo_Anterior(source, byAttribute ? Scope::Attribute : Scope::Break);
            brought = saldoAnterior();
        }
        previousBreak = breakText;
        previousAttribute = attribute;
        q.edit();
        saldoFinal.setValue(db::Value(decimalSum(q.field(runningIndex).asDouble(), brought)));
        q.post();
    }
}

void LedgerBook::CalculaSaldoFinalResumo()
{
    db::Query& q = data.Q_Resumo;
    const auto walk = walkFromFirst(q);
    const bool byAttribute = request.attributeBreaksOn();
    db::Field saldoFinal = q.field("SALDO_FINAL");
    for (; !q.eof(); q.next()) {
        // with attribute breaks the attribute's balance stands in for the group's
        Pesquisa_Saldo_Anterior(Source::Resumo, byAttribute ? Scope::Attribute : Scope::Break);
        const double brought = saldoAnterior();
        q.edit();
        saldoFinal.setValue(db::Value(decimalSum(q.field("SALDO_ATUAL_QUEBRA").asDouble(), brought)));
        q.post();
    }
}

} // namespace ledger
