/*
 * Prints the grouped ledger from the rows of Q_Resumo, one break per DESCRICAO_QUEBRA with its
 * opening balance, movements and closing balance. The constructor builds the bands and ties the
 * handlers to them; the handlers compute the balances as the report runs. The start handler resets
 * the totals held in the book, the break header adds to them and the summary band prints them.
 * Q_Resumo must be bound and opened before the report is produced.
 */
#include "ledger/SummaryLayout.h"

#include "forms/OfficialBook.h"
#include "ledger/LedgerBook.h"
#include "report/Format.h"

namespace ledger {

using namespace report;
using forms::book::amountFormat;
using forms::book::balanceFormat;
using forms::book::field;
using forms::book::label;
using forms::book::rule;

namespace {

// The header's rule and height with the closing-release message, and how much both move up
// without it (the message's own height).
constexpr double ruleWithMessage = 32.8, heightWithMessage = 33.07, messageHeight = 3.0;

} // namespace

SummaryLayout::SummaryLayout(LedgerBook& book)
    : ppRelatorioResumo("ppRelatorioResumo"), ppPlResumo(book.data.Q_Resumo), m_book(book)
{
    ppRelatorioResumo.pipeline = &ppPlResumo;
    ppRelatorioResumo.documentName = "Report";
    buildPageHeader();
    buildBreak();
    buildDetail();
    buildSummary();
    Band& f = ppRelatorioResumo.pageFooter;
    f.name = "ppFooterBand2";
    // The plans are filled by position, so the names must follow the field order of FooterPlan,
    // and of HeaderPlan for the head; a swapped pair of names would still compile.
    foot.build(f, {"ppLine11", "ppLabel51", "ppLabel52", "ppLabel90", "ppLabel53", "ppSystemVariable2", "ppLabel55",
                   "ppqlPaginaResumo"});
    // The handlers capture this, so the layout must stay at the same address while its report can
    // still run.
    f.beforePrint = [this] { ppFooterBand2BeforePrint(); };
    ppRelatorioResumo.beforePrint = [this] { ppRelatorioResumoBeforePrint(); };
}

void SummaryLayout::buildPageHeader()
{
    Band& b = ppRelatorioResumo.pageHeader;
    b.name = "ppHeaderBand2";
    b.height = heightWithMessage;
    // the element names and places, as the design gives them
    // clang-format off
    head.build(b, {"ppImage2",
                   "ppLabel39",
                   "ppLine9",
                   "ppLabel47",
                   "ppLbEmpresaResumo",
                   "ppLabel40",
                   "ppLbFilialResumo",
                   "ppLabel42",
                   "ppLbPeriodoResumo",
                   "ppLabel49",
                   "ppLbParametrosResumo",
                   23.0,
                   18.3,
                   "ppRegion2",
                   "ppLabel75",
                   "myCheckBox2",
                   "ppLabel79",
                   121.2,
                   123.3,
                   180.4,
                   183.6,
                   "ppLbMsgResumo",
                   0.8,
                   29.5});
    // clang-format on
    head.message->height = messageHeight;
    // The message starts at 29.5 and is 3.0 high, so it ends at 32.5, just above this rule. The
    // pointer is kept because the rule moves when there is no message.
    ppLine26 = &rule(b, "ppLine26", 0, ruleWithMessage, 197.3);
}

void SummaryLayout::buildBreak()
{
    ppGroup8 = &ppRelatorioResumo.addGroup("ppGroup8", "DESCRICAO_QUEBRA");

    Band& h = ppGroup8->header;
    h.name = "ppGroupHeaderBand7";
    h.height = 5.0;
    ppLabel24 = &label(h, "ppLabel24", "", 7, Align::Left, 2.4, 1.1, 14.8, true);
    field(h, "ppDBText18", "DESCRICAO_QUEBRA", 7, Align::Left, 18.0, 1.1, 106.4);
    label(h, "ppLabel28", "Saldo Inicial:", 7, Align::Right, 131.5, 1.1, 13.8, true);
    ppLbSaldoAnteriorResumo = &label(h, "ppLbSaldoAnteriorResumo", "", 7, Align::Right, 146.1, 1.1, 29.4);
    h.beforePrint = [this] { ppGroupHeaderBand7BeforePrint(); };

    Band& f = ppGroup8->footer;
    f.name = "ppGroupFooterBand7";
    f.height = 4.0;
    label(f, "ppLabel25", "Lançamentos:", 7, Align::Left, 2.4, 0.5, 15.3);
    field(f, "ppDBText19", "LANCAMENTOS_QUEBRA", 7, Align::Left, 18.5, 0.5, 16.4);
    label(f, "ppLabel26", "Débito:", 7, Align::Left, 37.0, 0.5, 7.7);
    field(f, "ppDBText20", "DEBITO_QUEBRA", 7, Align::Left, 45.2, 0.5, 17.2, amountFormat);
    label(f, "ppLabel27", "Crédito:", 7, Align::Left, 66.9, 0.5, 8.5);
    field(f, "ppDBText21", "CREDITO_QUEBRA", 7, Align::Left, 75.9, 0.5, 17.2, amountFormat);
    label(f, "ppLabel35", "Saldo Total:", 7, Align::Right, 132.3, 0.5, 13.0, true);
    // The footer has no handler of its own: the break header's handler writes this caption, as it
    // already works out the closing balance there.
    ppLbSaldoResumo = &label(f, "ppLbSaldoResumo", "", 7, Align::Right, 146.1, 0.5, 29.4);
}

void SummaryLayout::buildDetail()
{
    Band& d = ppRelatorioResumo.detail;
    d.name = "ppDetailBand3";
    d.height = 2.4;
    field(d, "ppDBText44", "ATRIBUTO", 6, Align::Left, 10.1, 0, 29.9);
    label(d, "ppLabel81", "Saldo Inicial:", 6, Align::Right, 42.6, 0, 12.2, true);
    ppLbSaldoAnteriorResumoAtributo = &label(d, "ppLbSaldoAnteriorResumoAtributo", "", 6, Align::Right, 55.3, 0, 21.7);
    label(d, "ppLabel82", "Débito:", 6, Align::Left, 79.4, 0, 6.9);
    field(d, "ppDBText45", "DEBITO", 6, Align::Left, 87.0, 0, 17.2, amountFormat);
    label(d, "ppLabel84", "Crédito:", 6, Align::Left, 106.1, 0, 7.4);
    field(d, "ppDBText46", "CREDITO", 6, Align::Left, 114.3, 0, 17.2, amountFormat);
    label(d, "ppLabel85", "Lançamentos:", 6, Align::Left, 133.6, 0, 13.2);
    field(d, "ppDBText47", "LANCAMENTOS", 6, Align::Left, 147.9, 0, 12.4);
    label(d, "ppLabel86", "Saldo Total:", 6, Align::Right, 163.2, 0, 11.4, true);
    ppLbAtributoSaldoTotalResumo = &label(d, "ppLbAtributoSaldoTotalResumo", "", 6, Align::Right, 175.4, 0, 21.7);
    d.beforePrint = [this] { ppDetailBand3BeforePrint(); };
}

void SummaryLayout::buildSummary()
{
    Band& s = ppRelatorioResumo.summary;
    s.name = "ppSummaryBand2";
    s.height = 3.7;
    s.visible = true;
    rule(s, "ppLine8", 0, 0, 197.3);
    label(s, "ppLabel29", "Lançamentos:", 7, Align::Right, 0.5, 0.5, 16.6, true);
    ppQlLancamentosResumo = &label(s, "ppQlLancamentosResumo", "", 7, Align::Left, 17.7, 0.5, 12.4, true);
    label(s, "ppLabel36", "Saldo Geral:", 7, Align::Left, 145.5, 0.5, 14.4, true);
    ppQlSaldoGeralResumo = &label(s, "ppQlSaldoGeralResumo", "", 7, Align::Left, 161.1, 0.5, 15.5, true);
    for (const auto& e : s.elements()) e->font.bold = true;
    s.beforePrint = [this] { ppSummaryBand2BeforePrint(); };
}

// --- the handlers ---

void SummaryLayout::ppRelatorioResumoBeforePrint()
{
    LedgerBook& b = m_book;
    head.fill(b);
    ppLabel24->caption = b.header.breakCaption;
    foot.fill();
    // The totals live in the book and outlast a production, so they restart here; a second
    // production would otherwise add to the first one's.
    b.xLancamentos = 0;
    b.xSaldoGeral = 0;

    // without the message the rule and the band move up by its height
    const double up = head.message->visible ? 0 : messageHeight;
    // head.fill must already have set the message's visibility. Without a message the rule goes
    // from 32.8 to 29.8 and the band from 33.07 to 30.07; starting from the constants keeps
    // repeated productions from shifting them further.
    ppLine26->top = ruleWithMessage - up;
    ppRelatorioResumo.pageHeader.height = heightWithMessage - up;

    // Forgetting the last description lets the first break of a new production add its balance
    // even when it bears the name that ended the previous one.
    b.v_descricao_quebra.clear();
    b.numero_livro = b.pagina_livro = b.pagina_maxima = 0;
    if (b.request.numbering || b.request.writeNumbering) b.Pesquisa_Numero_Livro();
}

void SummaryLayout::ppGroupHeaderBand7BeforePrint()
{
    LedgerBook& b = m_book;
    db::Query& row = b.data.Q_Resumo;
    double closing = 0;
    if (!row.isEmpty()) {
        // The search for the opening balance must come before saldoAnterior() reads it. The
        // break's own movement is then added: 100.00 brought forward and -40.00 in
        // SALDO_ATUAL_QUEBRA close at 60.00.
        b.Pesquisa_Saldo_Anterior(LedgerBook::Source::Resumo, LedgerBook::Scope::Break);
        const double brought = b.saldoAnterior();
        ppLbSaldoAnteriorResumo->caption = formatNumber(brought, balanceFormat);
        closing = db::decimalSum(brought, row.field("SALDO_ATUAL_QUEBRA").asDouble());
        ppLbSaldoResumo->caption = formatNumber(closing, balanceFormat);
    } else {
        ppLbSaldoAnteriorResumo->caption = ppLbSaldoResumo->caption = "0,00";
    }

    // "Ocultar grupos com saldo Zero": a break closing at exactly zero prints nothing of its own
    const bool shown = !b.request.hideZeroGroups || closing != 0;
    // Visibility is assigned both ways, so a shown break turns the bands on again after a hidden
    // one. An empty data set leaves closing at 0 and is hidden too when the option is on.
    ppRelatorioResumo.detail.visible = ppGroup8->header.visible = ppGroup8->footer.visible = shown;
    // A hidden break leaves before the totals: its entries are not counted, and its zero balance
    // would change nothing.
    if (!shown) return;
    b.xLancamentos += row.isEmpty() ? 0 : row.field("LANCAMENTOS_QUEBRA").asDouble();
    const QString description = row.isEmpty() ? QString() : row.field("DESCRICAO_QUEBRA").asString();
    // A header that runs again for the same description does not add its closing balance twice.
    // Closings of 150.00 and -50.00 under two descriptions make a general balance of 100.00.
    if (description != b.v_descricao_quebra) {
        b.v_descricao_quebra = description;
        b.xSaldoGeral = db::decimalSum(b.xSaldoGeral, closing);
    }
}

void SummaryLayout::ppDetailBand3BeforePrint()
{
    LedgerBook& b = m_book;
    db::Query& row = b.data.Q_Resumo;
    const bool byAttribute = b.request.attributeBreaksOn();
    ppRelatorioResumo.detail.visible = byAttribute;
    if (byAttribute) {
        b.Pesquisa_Saldo_Anterior(LedgerBook::Source::Resumo, LedgerBook::Scope::Attribute);
        b.saldo_anterior = b.saldoAnterior();
        ppLbSaldoAnteriorResumoAtributo->caption = formatNumber(b.saldo_anterior, balanceFormat);
    }
    // The attribute's movement plus its opening balance: 80.00 and -30.00 give 50.00. Without
    // attribute breaks the band is hidden and this text is not printed.
    ppLbAtributoSaldoTotalResumo->caption =
        formatNumber(db::decimalSum(row.field("SALDO_ATUAL").asDouble(), b.saldo_anterior), balanceFormat);
}

void SummaryLayout::ppSummaryBand2BeforePrint()
{
    LedgerBook& b = m_book;
    ppRelatorioResumo.summary.visible = b.request.groupAll;
    ppQlLancamentosResumo->caption = formatNumber(b.xLancamentos, "0");
    ppQlSaldoGeralResumo->caption = formatNumber(b.xSaldoGeral, balanceFormat);
}

void SummaryLayout::ppFooterBand2BeforePrint()
{
    // The report counts the pages of this production; the book turns that count into the official
    // number.
    foot.number(m_book, ppRelatorioResumo.pageNumber);
}

} // namespace ledger
