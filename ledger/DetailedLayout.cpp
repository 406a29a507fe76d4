/*
 * Builds the bands of the ledger fed by Q_Relatorio and computes the balances printed in them.
 * Construction places the elements once and ties handlers to the bands; each print then starts in
 * ReportBeforePrint, which clears the carried balance and the counters in the LedgerBook. The
 * break and attribute headers fetch the balance brought forward, the detail handler adds the
 * movement so far and puts the sum in LbSaldo, and the day and attribute footers copy that
 * caption. Headers must therefore run before lines, and lines before footers. The break footer
 * works out its own balance from the value its header saved.
 */
#include "ledger/DetailedLayout.h"

#include "ledger/LedgerBook.h"

#include "forms/OfficialBook.h"
#include "frame/Helpers.h"
#include "report/Format.h"

namespace ledger {

using namespace report;

using forms::book::amountFormat;
using forms::book::balanceFormat;
using forms::book::field;
using forms::book::label;
using forms::book::place;
using forms::book::rule;

namespace {

// The group passed in decides the span of the total: the day, attribute and break footers each
// place their own element over the same column and differ only in that group and in the position.
Calc& calc(Band& band, const char* name, Calc::Function function, const char* column, Group* group, Align align,
           double left, double top, double width)
{
    Calc& c = place<Calc>(band, name, 6, align, left, top, width);
    c.function = function;
    c.field = QString::fromLatin1(column);
    c.resetGroup = group;
    // A sum of zero prints as a blank, so a day without credits leaves that column empty. A count
    // gets neither the amount format nor the blank.
    if (function == Calc::Function::Sum) {
        c.format = QString::fromLatin1(amountFormat);
        c.blankWhenZero = true;
    }
    return c;
}

// Sets both flags on the elements the band holds at the time of the call, replacing what they had,
// so passing false for italic also clears it. It has to be called after the last element is
// placed.
void setFont(Band& band, bool bold, bool italic)
{
    for (const auto& e : band.elements()) e->font.bold = bold, e->font.italic = italic;
}

} // namespace

// The layout holds a reference to the book and pipelines over its queries, so the book must live
// longer. The handlers capture this, so a copied or moved layout would still have its handlers act
// on the first one.
DetailedLayout::DetailedLayout(LedgerBook& book)
    : Report("Report"), ppPLRelatorio(book.data.Q_Relatorio), ppPlDetalhe(book.data.Q_detalhe), m_book(book)
{
    Report.pipeline = &ppPLRelatorio;
    Report.documentName = "Report";
    buildPageHeader();
    buildGroups();
    buildDetail();
    buildPageFooter();
    Report.beforePrint = [this] { ReportBeforePrint(); };
}

void DetailedLayout::buildPageHeader()
{
    Band& b = Report.pageHeader;
    // The height is set once and no handler switches it; the band is marked dynamic instead. The
    // lower rule at 40.0 falls just inside it.
    b.height = 40.2;
    b.dynamicHeight = true;
    // the element names and places, as the design gives them
    // clang-format off
    head.build(b, {"ppImage1", "ppLabel14", "ppLine2", "ppLabel31", "ppLbEmpresa", "ppLabel22", "ppLbFilial",
                   "ppLabel23", "ppLbPeriodo", "ppLabel32", "ppLbParametros", 22.8, 10.1, "ppRegion1", "ppLabel62",
                   "myCheckBox1", "ppLabel71", 121.4, 123.6, 180.7, 183.9, "ppLbMsg", 0.8, 29.6});
    // clang-format on

    // the silver box goes under the rules and captions it sits behind
    Shape& shade = b.add<Shape>("ppShape1");
    // The box spans 44.7 to 66.9 and ends at 33.3 + 6.9 = 40.2, the bottom of the band. It backs
    // the Contra Partida title and the two captions below it, the second ending at 60.9 + 4.2 =
    // 65.1.
    shade.at(44.7, 33.3, 22.2);
    shade.height = 6.9;
    shade.fill = QColor(0xC0, 0xC0, 0xC0);
    shade.border = 0;
    rule(b, "ppLine3", 0, 33.3, 197.3);
    label(b, "ppLabel93", "Contra Partida", 6, Align::Center, 48.7, 34.4, 13.8, true);

    // No top is listed because the captions share one, 37.6, given in the loop that places them.
    struct Column
    {
        const char *name, *caption;
        Align align;
        double left, width;
        bool fitsText;
    };
    // The places repeat those of the fields in buildDetail and must be changed together with them:
    // Débito covers 145.5 to 161.4 and Crédito 161.4 to 176.2, exactly as the DEBITO and CREDITO
    // fields do.
    const Column columns[] = {
        {"ppLabel1", "O", Align::Center, 0.0, 2.6, false},
        {"ppLabel2", "Data", Align::Left, 2.9, 7.7, false},
        {"ppLabel3", "Seq.", Align::Right, 11.6, 9.0, false},
        {"ppLabel4", "F.", Align::Right, 20.6, 4.0, false},
        {"ppLabel891", "Conta", Align::Right, 28.3, 6.9, true},
        {"ppLabel5", "Obj.", Align::Right, 36.0, 6.6, false},
        {"ppLabel6", "Conta", Align::Right, 50.8, 5.6, true},
        {"ppLabel92", "Obj.", Align::Right, 60.9, 4.2, true},
        {"ppLabel30", "Documento", Align::Right, 73.3, 11.4, true},
        {"ppLabel7", "Histórico", Align::Left, 85.2, 35.2, false},
        {"ppLabel8", "Analítico", Align::Left, 129.9, 10.8, false},
        {"ppLabel9", "Débito", Align::Right, 145.5, 15.9, false},
        {"ppLabel10", "Crédito", Align::Right, 161.4, 14.8, false},
        {"ppLabel11", "Saldo", Align::Right, 176.7, 20.4, false},
    };
    for (const Column& c : columns) label(b, c.name, c.caption, 6, c.align, c.left, 37.6, c.width, c.fitsText);
    rule(b, "ppLine1", 0, 40.0, 197.3);
}

void DetailedLayout::buildGroups()
{
    // The order of adding is the nesting: days inside attributes inside breaks. The groups follow
    // changes of value in their columns, so the query has to deliver its rows in that same order
    // for a break to come out whole.
    ppGroup1 = &Report.addGroup("ppGroup1", "DESCRICAO_QUEBRA");
    ppGroup1->keepTogether = true;
    ppGroup5 = &Report.addGroup("ppGroup5", "ATRIBUTO");
    ppGroup2 = &Report.addGroup("ppGroup2", "DATA");

    // break header
    Band& h1 = ppGroup1->header;
    h1.name = "ppGroupHeaderBand1";
    h1.height = 4.2;
    h1.dynamicHeight = true;
    // The caption and the balance of this band stay empty until printing: ReportBeforePrint writes
    // the first once per run, and the band's own handler writes the second for each break.
    ppLabel12 = &label(h1, "ppLabel12", "", 7, Align::Left, 0.3, 0.8, 16.1, true);
    field(h1, "ppDBText1", "DESCRICAO_QUEBRA", 7, Align::Left, 16.9, 0.8, 92.3);
    label(h1, "ppLabel13", "Saldo Inicial:", 7, Align::Left, 149.0, 0.8, 15.1, true);
    LbSaldoAnterior = &label(h1, "LbSaldoAnterior", "", 7, Align::Right, 168.0, 0.8, 29.1);
    setFont(h1, true, false);
    h1.beforePrint = [this] { ppGroupHeaderBand1BeforePrint(); };

    // attribute header
    Band& h5 = ppGroup5->header;
    h5.name = "ppGroupHeaderBand5";
    h5.height = 4.5;
    rule(h5, "ppLine20", 0, 0, 197.3);
    label(h5, "ppLabel58", "Atributo:", 7, Align::Right, 1.1, 0.8, 11.4).font.bold = true;
    field(h5, "ppDBText42", "ATRIBUTO", 7, Align::Left, 13.0, 0.8, 131.2);
    label(h5, "ppLabel60", "Saldo Inicial:", 7, Align::Left, 149.0, 0.8, 15.1, true).font.bold = true;
    LbSaldoAnteriorAtributo = &label(h5, "LbSaldoAnteriorAtributo", "", 7, Align::Right, 168.0, 0.8, 29.1);
    LbSaldoAnteriorAtributo->font.bold = true;
    rule(h5, "ppLine21", 0, 4.2, 197.3);
    h5.beforePrint = [this] { ppGroupHeaderBand5BeforePrint(); };

    // the day prints no header
    ppGroup2->header.name = "ppGroupHeaderBand2";
    ppGroup2->header.height = 0;

    // day footer
    Band& f2 = ppGroup2->footer;
    f2.name = "ppGroupFooterBand2";
    f2.height = 4.0;
    rule(f2, "ppLine5", 2.1, 0.3, 35.7);
    label(f2, "ppLabel34", "Lançamentos:", 6, Align::Right, 4.5, 0.5, 12.7);
    // The aggregates restart with the day, but the closing balance does not: it is a label filled
    // from the last line, since the sums of the day leave out what was brought forward.
    calc(f2, "ppDBCalc6", Calc::Function::Count, "ID_ITEM_LANCAMENTO", ppGroup2, Align::Left, 17.7, 0.5, 17.2);
    rule(f2, "ppLine4", 142.3, 0.3, 54.8);
    calc(f2, "ppDBCalc5", Calc::Function::Sum, "DEBITO", ppGroup2, Align::Right, 142.3, 0.5, 15.9);
    calc(f2, "ppDBCalc4", Calc::Function::Sum, "CREDITO", ppGroup2, Align::Right, 158.8, 0.5, 17.5);
    ppLbSubSaldoTotal = &label(f2, "ppLbSubSaldoTotal", "", 6, Align::Right, 176.5, 0.5, 20.6);
    f2.beforePrint = [this] { ppGroupFooterBand2BeforePrint(); };

    // attribute footer
    Band& f5 = ppGroup5->footer;
    f5.name = "ppGroupFooterBand5";
    f5.height = 4.2;
    rule(f5, "ppLine19", 2.1, 0.5, 46.6);
    label(f5, "ppLabel61", "Lançamentos:", 6, Align::Right, 4.0, 0.8, 13.2);
    calc(f5, "ppDBCalc15", Calc::Function::Count, "ID_ITEM_LANCAMENTO", ppGroup5, Align::Left, 17.7, 0.8, 17.2);
    rule(f5, "ppLine18", 135.7, 0.5, 61.4);
    calc(f5, "ppDBCalc13", Calc::Function::Sum, "DEBITO", ppGroup5, Align::Right, 142.3, 0.8, 15.9);
    calc(f5, "ppDBCalc14", Calc::Function::Sum, "CREDITO", ppGroup5, Align::Right, 158.8, 0.8, 17.5);
    ppLbAtributoSaldoTotal = &label(f5, "ppLbAtributoSaldoTotal", "", 6, Align::Right, 176.2, 0.8, 20.9);
    f5.beforePrint = [this] { ppGroupFooterBand5BeforePrint(); };

    // break footer
    Band& f1 = ppGroup1->footer;
    f1.name = "ppGroupFooterBand1";
    f1.height = 4.8;
    rule(f1, "ppLine7", 0, 0.3, 197.3);
    label(f1, "ppLabel19", "Lançamentos :", 6, Align::Right, 2.3, 0.5, 14.7);
    calc(f1, "ppDBCalc1", Calc::Function::Count, "ID_ITEM_LANCAMENTO", ppGroup1, Align::Left, 17.7, 0.5, 17.2);
    calc(f1, "ppDBCalc3", Calc::Function::Sum, "DEBITO", ppGroup1, Align::Right, 141.0, 0.5, 17.2);
    calc(f1, "ppDBCalc2", Calc::Function::Sum, "CREDITO", ppGroup1, Align::Right, 158.5, 0.5, 17.7);
    // At 13.0 this is the narrowest of the balance labels, and the only one of them told to fit
    // its text.
    ppLbSaldoTotal = &label(f1, "ppLbSaldoTotal", "", 6, Align::Right, 184.2, 0.5, 13.0, true);
    setFont(f1, true, false);
    f1.beforePrint = [this] { ppGroupFooterBand1BeforePrint(); };
}

void DetailedLayout::buildDetail()
{
    Band& d = Report.detail;
    d.name = "ppDetailBand1";
    // Room for the line and the block under it: the block starts at 2.9 and is 5.0 high, which
    // makes 7.9.
    d.height = 7.9;
    d.dynamicHeight = true;
    field(d, "ppDBText2", "ORIGEM", 6, Align::Center, 0.0, 0, 2.6);
    field(d, "ppDBText3", "DATA", 6, Align::Left, 2.9, 0, 8.2, "dd/mm/yy");
    field(d, "ppDBText4", "SEQUENCIAL_DIA", 6, Align::Right, 11.6, 0, 9.0);
    field(d, "ppDBText5", "CODIGO_FILIAL", 6, Align::Right, 20.6, 0, 4.0);
    field(d, "ppDBText49", "CONTA", 6, Align::Right, 24.9, 0, 10.3).reprintOnOverflow = true;
    field(d, "ppDBText6", "CODIGO_OBJETO_CUSTO", 6, Align::Right, 36.0, 0, 6.6);
    counterpartColumn(field(d, "ppDBText7", "CONTRA_PARTIDA", 6, Align::Right, 43.7, 0, 12.7));
    counterpartColumn(field(d, "ppDBText8", "OBJ_CUSTO_CONTRA_PARTIDA", 6, Align::Right, 56.9, 0, 8.2));
    field(d, "ppDBText22", "DOCUMENTO", 6, Align::Right, 65.9, 0, 18.8);
    Memo& history = place<Memo>(d, "ppDBMemo1", 6, Align::Left, 85.2, 0, 43.9);
    history.field = "HISTORICO";
    field(d, "ppDBText9", "ANALITICO", 6, Align::Left, 129.9, 0, 14.8);
    field(d, "ppDBText10", "DEBITO", 6, Align::Right, 145.5, 0, 15.9, amountFormat).blankWhenZero = true;
    field(d, "ppDBText11", "CREDITO", 6, Align::Right, 161.4, 0, 14.8, amountFormat).blankWhenZero = true;
    // A label and not a field, because the balance adds the amount brought forward to the query's
    // movement. Two footers copy the caption, so its text has to be the finished, formatted
    // balance.
    LbSaldo = &label(d, "LbSaldo", "0,00", 6, Align::Right, 176.5, 0, 20.6);

    ppSubReport1 = &d.add<SubReport>("ppSubReport1");
    ppSubReport1->at(0.0, 2.9, 197.3);
    ppSubReport1->height = 5.0;
    // A history of several lines pushes the counterpart block down; at its fixed top of 2.9 alone
    // the block would print over the text.
    ppSubReport1->shiftBelow = &history;
    // The type is written with its namespace because inside this class the plain name Report means
    // the member.
    report::Report& child = *ppSubReport1->child;
    child.name = "ppChildReport1";
    child.pipeline = &ppPlDetalhe;
    Band& d2 = child.detail;
    d2.name = "ppDetailBand2";
    d2.height = 2.4;
    field(d2, "ppDBText12", "CODIGO_FILIAL", 5, Align::Right, 17.5, 0, 9.8);
    field(d2, "ppDBText13", "CODIGO_OBJETO_CUSTO", 5, Align::Right, 27.0, 0, 10.6);
    field(d2, "ppDBText14", "CONTA", 5, Align::Right, 38.6, 0, 9.5);
    field(d2, "ppDBText15", "DESCRICAO", 5, Align::Left, 54.5, 0, 34.4);
    // the amount ends a millimetre short of its column so its D/C letter stands apart
    field(d2, "ppDBText16", "VALOR", 5, Align::Right, 90.8, 0, 17.2 - 1.0, amountFormat); // as the line's amounts
    field(d2, "ppDBText17", "TIPO", 5, Align::Left, 108.2, 0.3, 4.8);
    d2.beforePrint = [this] { ppDetailBand2BeforePrint(); };
    d.beforePrint = [this] { ppDetailBand1BeforePrint(); };
}

void DetailedLayout::buildPageFooter()
{
    Band& f = Report.pageFooter;
    f.name = "ppFooterBand1";
    foot.build(f, {"ppLine6", "ppLabel15", "ppLabel16", "ppLabel89", "ppLabel17", "ppSystemVariable1", "ppLabel18",
                   "ppQlPagina"});
    // The page number changes from footer to footer, so it is filled in while printing.
    f.beforePrint = [this] { ppFooterBand1BeforePrint(); };
}

// --- the handlers ---

void DetailedLayout::ReportBeforePrint()
{
    LedgerBook& b = m_book;
    const LedgerRequest& r = b.request;

    head.fill(b);
    ppLabel12->caption = b.header.breakCaption;
    foot.fill();

    // The footers copy this caption, so a second print must not begin with the last balance of the
    // one before.
    LbSaldo->caption = "0,00";
    ppGroup2->footer.visible = r.dailyTotals;
    // Stays the starting point of the lines if neither header fetches a balance.
    b.saldo_anterior = 0;
    b.numero_livro = 0;
    b.pagina_livro = 0;
    b.pagina_maxima = 0;
    // The counters keep the zeros just set unless the request wants numbering shown or written.
    if (r.numbering || r.writeNumbering) b.Pesquisa_Numero_Livro();
}

void DetailedLayout::ppGroupHeaderBand1BeforePrint()
{
    // With the band hidden or the query empty nothing is looked up, and the balance keeps its
    // earlier value. The lookup needs a current row, from which it reads the key of the break.
    if (!ppGroup1->header.visible || m_book.data.Q_Relatorio.isEmpty()) return;
    m_book.Pesquisa_Saldo_Anterior(LedgerBook::Source::Relatorio, LedgerBook::Scope::Break);
    const double v = m_book.saldoAnterior();
    LbSaldoAnterior->caption = formatNumber(v, balanceFormat);
    // The second copy is for the break footer: saldo_anterior may be replaced by each attribute
    // header on the way there.
    m_book.saldo_anterior_quebra = v;
    m_book.saldo_anterior = v;
    // The accumulated movement belongs to one break; without the restart the next break would
    // begin with the movement of the one before.
    m_book.movimento_quebra.restart();
}

void DetailedLayout::ppGroupHeaderBand5BeforePrint()
{
    const bool on = m_book.request.attributeBreaksOn();
    ppGroup5->header.visible = on;
    if (!on || m_book.data.Q_Relatorio.isEmpty()) return;
    // For an attribute the lookup filters by the code in the current row, so the query must stand
    // on a row of the attribute being opened.
    m_book.Pesquisa_Saldo_Anterior(LedgerBook::Source::Relatorio, LedgerBook::Scope::Attribute);
    const double v = m_book.saldoAnterior();
    LbSaldoAnteriorAtributo->caption = formatNumber(v, balanceFormat);
    // From this point the lines continue the attribute's balance. The break header runs first and
    // sets the same variable, so the order of the two matters.
    m_book.saldo_anterior = v;
}

void DetailedLayout::ppDetailBand1BeforePrint()
{
    db::Query& row = m_book.data.Q_Relatorio;
    ppSubReport1->visible = m_book.openCounterparts(row);
    // SALDO_QUEBRA runs within the break and attribute; where the attributes do not break, the
    // balance runs through the break
    const double running = row.field(QStringLiteral("SALDO_QUEBRA")).asDouble();
    // SALDO_QUEBRA starts again at each attribute, which suits the lines only when attributes
    // break. Otherwise movimento_quebra joins the pieces: if one attribute ends at 80 and the next
    // opens at 20, the break has moved 100. It carries state from row to row, so rows must reach
    // it in order.
    const double movement =
        m_book.request.attributeBreaksOn()
            ? running
            : m_book.movimento_quebra.next(row.field(QStringLiteral("atributo")).asString(), running);
    // With 1000 brought forward and a movement of 100, the line shows 1100.
    LbSaldo->caption = formatNumber(db::decimalSum(movement, m_book.saldo_anterior), balanceFormat);
}

void DetailedLayout::ppDetailBand2BeforePrint()
{
    // This hides the counterpart rows themselves, while ppDetailBand1BeforePrint decides for each
    // line whether the block appears at all.
    ppSubReport1->child->detail.visible = !m_book.request.groupAll;
}

void DetailedLayout::ppGroupFooterBand2BeforePrint()
{
    // Relies on the last line of the day having been handled just before, so that the caption
    // holds the day's closing balance.
    ppLbSubSaldoTotal->caption = LbSaldo->caption;
}

void DetailedLayout::ppGroupFooterBand5BeforePrint()
{
    ppGroup5->footer.visible = m_book.request.attributeBreaksOn();
    // The last line continued the balance its attribute header fetched, so its caption is the
    // attribute's closing balance.
    ppLbAtributoSaldoTotal->caption = LbSaldo->caption;
}

void DetailedLayout::ppGroupFooterBand1BeforePrint()
{
    const double movement = m_book.data.Q_Relatorio.field("SALDO").asDouble();
    // The line's caption would not do: with attribute breaks it closes only the last attribute.
    // The SALDO column of the current row is added to the balance saved by the break header, so
    // 1000 saved and 70 in SALDO give 1070.
    ppLbSaldoTotal->caption = formatNumber(db::decimalSum(movement, m_book.saldo_anterior_quebra), balanceFormat);
}

void DetailedLayout::ppFooterBand1BeforePrint()
{
    foot.number(m_book, Report.pageNumber);
}

} // namespace ledger
