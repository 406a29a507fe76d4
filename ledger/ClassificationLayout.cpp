/*
 * Lays out and prints the ledger fed by Q_Relatorio2, one line per row under break, attribute and
 * day. The constructor places the elements and hooks handlers to the bands, which then do their
 * work in print order. The start of the report zeroes the carried balance and the book counters,
 * the group headers look up balances brought forward and keep them in the LedgerBook, the detail
 * adds the row's running movement, and the footers close on the result. The day and attribute
 * footers reuse the line's caption, so they depend on the detail handler having run before them.
 */
#include "ledger/ClassificationLayout.h"

#include "forms/OfficialBook.h"
#include "ledger/LedgerBook.h"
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

// The header's height with the closing-release message (the design's, where every caption
// and the message show) and without it.
constexpr double headerWithMessage = 42.1, headerWithoutMessage = 40.2;

// The same column is totalled at three levels by three elements that differ in the group stored as
// resetGroup, so passing the wrong group gives a total over the wrong span of rows.
Calc& calc(Band& band, const char* name, Calc::Function function, const char* column, Group* group, Align align,
           double left, double top, double width)
{
    Calc& c = place<Calc>(band, name, 6, align, left, top, width);
    c.function = function;
    c.field = QString::fromLatin1(column);
    c.resetGroup = group;
    // Sums take the format of the amounts and leave a zero blank: a day with debits alone shows no
    // credit total. Counts skip this branch and keep the defaults of Calc.
    if (function == Calc::Function::Sum) {
        c.format = QString::fromLatin1(amountFormat);
        c.blankWhenZero = true;
    }
    return c;
}

} // namespace

// The pipelines are bound to queries held in book.data and m_book is a reference, so the book has
// to outlive the layout. The handlers capture this and the report keeps the address of a member
// pipeline, so the layout must also stay at the address where it was built.
ClassificationLayout::ClassificationLayout(LedgerBook& book)
    : ppRelatorio2("ppRelatorio2"), ppPlRelatorio2(book.data.Q_Relatorio2), ppPlDetalhe(book.data.Q_detalhe),
      m_book(book)
{
    ppRelatorio2.pipeline = &ppPlRelatorio2;
    ppRelatorio2.documentName = "Report";
    buildPageHeader();
    buildGroups();
    buildDetail();
    Band& f = ppRelatorio2.pageFooter;
    f.name = "ppFooterBand3";
    foot.build(f, {"ppLine14", "ppLabel68", "ppLabel69", "ppLabel91", "ppLabel70", "ppSystemVariable3", "ppLabel72",
                   "ppqlpagina2"});
    // The numbers depend on the page being printed, so a handler fills them in rather than the
    // build.
    f.beforePrint = [this] { ppFooterBand3BeforePrint(); };
    ppRelatorio2.beforePrint = [this] { ppRelatorio2BeforePrint(); };
    ppRelatorio2.afterPrintDialog = [this] { ppRelatorio2PrintDialogClose(); };
}

void ClassificationLayout::buildPageHeader()
{
    Band& b = ppRelatorio2.pageHeader;
    b.name = "ppHeaderBand3";
    // Only a starting height: ppRelatorio2BeforePrint chooses between the two for each run. The
    // lowest rule, at 39.7, fits within the shorter height of 40.2, so the column captions keep
    // their places in both cases.
    b.height = headerWithMessage;
    // the element names and places, as the design gives them
    // clang-format off
    head.build(b, {"ppImage3",
                   "ppLabel56",
                   "ppLine12",
                   "ppLabel64",
                   "ppLbEmpresa2",
                   "ppLabel57",
                   "ppLbFilial2",
                   "ppLabel59",
                   "ppLbPeriodo2",
                   "ppLabel66",
                   "ppLbParametros2",
                   22.8,
                   14.0,
                   "ppRegion3",
                   "ppLabel87",
                   "myCheckBox3",
                   "ppLabel88",
                   122.0,
                   124.1,
                   181.2,
                   184.4,
                   "ppLbMsg2",
                   1.1,
                   29.6});
    // clang-format on

    // the silver box goes under the rules and captions it sits behind
    Shape& shade = b.add<Shape>("ppShape2");
    // The box runs from 44.2 to 64.6 across and from 33.6 to 39.9 down. That takes in the
    // Contrapartida title and the two captions under it, the second of which ends at 60.3 + 3.9 =
    // 64.2, so the box has to move with them.
    shade.at(44.2, 33.6, 20.4);
    shade.height = 6.3;
    shade.fill = QColor(0xC0, 0xC0, 0xC0);
    shade.border = 0;
    rule(b, "ppLine13", 0, 33.3, 197.3);
    label(b, "ppLabel95", "Contrapartida", 6, Align::Center, 45.8, 34.1, 17.2, true);

    // The top is given per column because one account caption sits at 37.0, slightly above the
    // others at 37.3.
    struct Column
    {
        const char *name, *caption;
        Align align;
        double left, top, width;
        bool fitsText;
    };
    // These places follow the fields of buildDetail, which are set separately: Crédito ends at
    // 160.1 + 16.9 = 177.0, and so does the CREDITO field at 159.3 + 17.7. Moving a column means
    // changing both, and the totals in the three footers as well.
    const Column columns[] = {
        {"ppLabel33", "O", Align::Center, 0.0, 37.3, 2.6, false},
        {"ppLabel37", "Data", Align::Left, 2.9, 37.3, 8.2, false},
        {"ppLabel38", "Seq.", Align::Right, 11.4, 37.3, 9.0, false},
        {"ppLabel41", "F.", Align::Right, 20.6, 37.3, 4.0, false},
        {"ppLabel44", "Conta", Align::Right, 25.4, 37.0, 10.1, true},
        {"ppLabel43", "Obj.", Align::Right, 35.7, 37.3, 7.4, false},
        {"ppLabel901", "Conta", Align::Right, 44.2, 37.3, 10.3, false},
        {"ppLabel94", "Obj.", Align::Right, 60.3, 37.3, 3.9, false},
        {"ppLabel63", "Documento", Align::Right, 69.6, 37.3, 11.9, true},
        {"ppLabel45", "Histórico", Align::Left, 82.0, 37.3, 46.8, false},
        {"ppLabel46", "Analítico", Align::Left, 129.6, 37.3, 13.5, false},
        {"ppLabel48", "Débito", Align::Right, 143.7, 37.3, 15.9, false},
        {"ppLabel50", "Crédito", Align::Right, 160.1, 37.3, 16.9, false},
        {"ppLabel54", "Saldo", Align::Right, 177.3, 37.3, 20.1, false},
    };
    for (const Column& c : columns) label(b, c.name, c.caption, 6, c.align, c.left, c.top, c.width, c.fitsText);
    rule(b, "ppLine10", 0, 39.7, 197.3);
}

void ClassificationLayout::buildGroups()
{
    // Groups are added from the outside in: break, attribute, day. A group ends when the value of
    // its column changes, so the rows must arrive already ordered that way; scattered rows of one
    // break would print as several breaks with partial totals.
    ppGroup3 = &ppRelatorio2.addGroup("ppGroup3", "DESCRICAO_QUEBRA");
    ppGroup6 = &ppRelatorio2.addGroup("ppGroup6", "ATRIBUTO");
    ppGroup4 = &ppRelatorio2.addGroup("ppGroup4", "DATA");

    // break header
    Band& h3 = ppGroup3->header;
    h3.name = "ppGroupHeaderBand3";
    h3.height = 4.2;
    h3.dynamicHeight = true;
    // Empty at build time because the wording depends on the request; ppRelatorio2BeforePrint sets
    // it for each run.
    ppLabel77 = &label(h3, "ppLabel77", "", 7, Align::Left, 0.3, 0.8, 16.1, true);
    field(h3, "ppDBText41", "DESCRICAO_QUEBRA", 7, Align::Left, 16.9, 0.8, 92.3);
    label(h3, "ppLabel78", "Saldo Inicial:", 7, Align::Left, 149.0, 0.8, 15.1, true);
    ppLbSaldoAnterior2 = &label(h3, "ppLbSaldoAnterior2", "", 7, Align::Right, 168.0, 0.5, 29.1);
    // The loop reaches only what the band already holds, so an element placed below it would miss
    // the bold.
    for (const auto& e : h3.elements()) e->font.bold = true;
    h3.beforePrint = [this] { ppGroupHeaderBand3BeforePrint(); };

    // attribute header
    Band& h6 = ppGroup6->header;
    h6.name = "ppGroupHeaderBand6";
    h6.height = 4.5;
    rule(h6, "ppLine23", 0, 0, 197.3);
    // Bold is set label by label in this band, which leaves the ATRIBUTO text as field made it.
    label(h6, "ppLabel65", "Atributo:", 7, Align::Right, 1.1, 0.8, 11.4).font.bold = true;
    field(h6, "ppDBText43", "ATRIBUTO", 7, Align::Left, 13.0, 0.8, 131.2);
    label(h6, "ppLabel67", "Saldo Inicial:", 7, Align::Left, 149.0, 0.8, 15.1, true).font.bold = true;
    LbSaldoAnterior2 = &label(h6, "LbSaldoAnterior2", "", 7, Align::Right, 168.0, 0.8, 29.1);
    LbSaldoAnterior2->font.bold = true;
    rule(h6, "ppLine22", 0, 4.2, 197.3);
    h6.beforePrint = [this] { ppGroupHeaderBand6BeforePrint(); };

    // the day prints no header
    ppGroup4->header.name = "ppGroupHeaderBand4";
    ppGroup4->header.height = 0;

    // day footer
    Band& f4 = ppGroup4->footer;
    f4.name = "ppGroupFooterBand4";
    f4.height = 4.0;
    rule(f4, "ppLine17", 2.1, 0.3, 35.7);
    rule(f4, "ppLine16", 145.8, 0.3, 50.5);
    label(f4, "ppLabel83", "Lançamentos:", 6, Align::Right, 4.5, 0.5, 12.7);
    // The count and the two sums cover the day alone. The balance beside them is a plain label
    // instead of an aggregate, because it has to include the balance brought forward, which is in
    // neither DEBITO nor CREDITO.
    calc(f4, "ppDBCalc12", Calc::Function::Count, "ID_ITEM_LANCAMENTO", ppGroup4, Align::Left, 17.7, 0.5, 17.2);
    calc(f4, "ppDBCalc11", Calc::Function::Sum, "DEBITO", ppGroup4, Align::Right, 142.9, 0.5, 16.4);
    calc(f4, "ppDBCalc10", Calc::Function::Sum, "CREDITO", ppGroup4, Align::Right, 159.3, 0.5, 17.7);
    ppLbSubSaldoTotal2 = &label(f4, "ppLbSubSaldoTotal2", "", 6, Align::Right, 177.5, 0.3, 20.1);
    f4.beforePrint = [this] { ppGroupFooterBand4BeforePrint(); };

    // attribute footer
    Band& f6 = ppGroup6->footer;
    f6.name = "ppGroupFooterBand6";
    f6.height = 4.0;
    rule(f6, "ppLine25", 2.1, 0.5, 46.6);
    rule(f6, "ppLine24", 136.3, 0.5, 61.4);
    label(f6, "ppLabel76", "Lançamentos:", 6, Align::Right, 4.0, 0.8, 13.2);
    calc(f6, "ppDBCalc16", Calc::Function::Count, "ID_ITEM_LANCAMENTO", ppGroup6, Align::Left, 17.7, 0.8, 17.2);
    calc(f6, "ppDBCalc17", Calc::Function::Sum, "DEBITO", ppGroup6, Align::Right, 142.9, 0.8, 16.4);
    calc(f6, "ppDBCalc18", Calc::Function::Sum, "CREDITO", ppGroup6, Align::Right, 159.8, 0.8, 17.2);
    ppLbAtributoSaldoTotal2 = &label(f6, "ppLbAtributoSaldoTotal2", "", 6, Align::Right, 177.5, 0.8, 20.1);
    f6.beforePrint = [this] { ppGroupFooterBand6BeforePrint(); };

    // break footer
    Band& f3 = ppGroup3->footer;
    f3.name = "ppGroupFooterBand3";
    f3.height = 4.8;
    rule(f3, "ppLine15", 0, 0.3, 197.3);
    label(f3, "ppLabel80", "Lançamentos :", 6, Align::Right, 1.8, 0.5, 15.2);
    calc(f3, "ppDBCalc7", Calc::Function::Count, "ID_ITEM_LANCAMENTO", ppGroup3, Align::Left, 17.7, 0.5, 17.2);
    calc(f3, "ppDBCalc9", Calc::Function::Sum, "DEBITO", ppGroup3, Align::Right, 142.1, 0.5, 17.2);
    calc(f3, "ppDBCalc8", Calc::Function::Sum, "CREDITO", ppGroup3, Align::Right, 159.3, 0.5, 17.7);
    ppLbSaldoTotal2 = &label(f3, "ppLbSaldoTotal2", "", 6, Align::Right, 177.5, 0.5, 20.1);
    // As in the break header, this has to stay below the last element placed.
    for (const auto& e : f3.elements()) e->font.bold = true;
    f3.beforePrint = [this] { ppGroupFooterBand3BeforePrint(); };
}

void ClassificationLayout::buildDetail()
{
    Band& d = ppRelatorio2.detail;
    d.name = "ppDetailBand4";
    // The height is the top of the counterpart block plus its own height, 2.9 + 5.0 = 7.9, so a
    // change to either belongs here too.
    d.height = 7.9;
    d.dynamicHeight = true;
    field(d, "ppDBText39", "ORIGEM", 6, Align::Center, 0.0, 0, 2.6);
    field(d, "ppDBText31", "DATA", 6, Align::Left, 2.9, 0, 8.5, "dd/mm/yy");
    field(d, "ppDBText30", "SEQUENCIAL_DIA", 6, Align::Right, 11.4, 0, 9.0);
    field(d, "ppDBText29", "CODIGO_FILIAL", 6, Align::Right, 20.6, 0, 4.0);
    field(d, "ppDBText27", "CONTA", 6, Align::Right, 25.7, 0, 9.8).reprintOnOverflow = true;
    field(d, "ppDBText28", "CODIGO_OBJETO_CUSTO", 6, Align::Right, 35.7, 0, 7.4);
    counterpartColumn(field(d, "ppDBText48", "CONTRA_PARTIDA", 6, Align::Right, 43.7, 0, 10.8));
    counterpartColumn(field(d, "ppDBText35", "OBJ_CUSTO_CONTRA_PARTIDA", 6, Align::Right, 54.8, 0, 9.5));
    field(d, "ppDBText26", "DOCUMENTO", 6, Align::Right, 64.8, 0, 16.7);
    // The memo is kept in a variable because the counterpart block is placed in relation to it
    // further down.
    Memo& history = place<Memo>(d, "ppDBMemo2", 6, Align::Left, 82.0, 0, 46.8);
    history.field = "HISTORICO";
    field(d, "ppDBText25", "ANALITICO", 6, Align::Left, 129.6, 0, 13.0);
    field(d, "ppDBText24", "DEBITO", 6, Align::Right, 143.1, 0, 16.1, amountFormat).blankWhenZero = true;
    field(d, "ppDBText23", "CREDITO", 6, Align::Right, 159.3, 0, 17.7, amountFormat).blankWhenZero = true;
    // The printed balance is no column of the query but a sum worked out in
    // ppDetailBand4BeforePrint. The day and attribute footers read this caption back, so it also
    // serves as the store of the last line's balance.
    ppLbSaldo2 = &label(d, "ppLbSaldo2", "0,00", 6, Align::Right, 177.5, 0, 20.1);

    // the counterpart block goes below the line's whole height, under a history of many lines
    ppSubReport2 = &d.add<SubReport>("ppSubReport2");
    ppSubReport2->at(0.0, 2.9, 197.3);
    ppSubReport2->height = 5.0;
    ppSubReport2->shiftBelow = &history;
    report::Report& child = *ppSubReport2->child;
    child.name = "ppChildReport2";
    // The child walks Q_detalhe through its own pipeline, so the main query stays on its row while
    // the counterparts print.
    child.pipeline = &ppPlDetalhe;
    Band& d5 = child.detail;
    d5.name = "ppDetailBand5";
    d5.height = 2.4;
    field(d5, "ppDBText32", "CODIGO_FILIAL", 5, Align::Right, 17.5, 0, 9.8);
    field(d5, "ppDBText33", "CODIGO_OBJETO_CUSTO", 5, Align::Right, 27.0, 0, 10.6);
    field(d5, "ppDBText34", "CONTA", 5, Align::Right, 38.6, 0, 9.5);
    field(d5, "ppDBText36", "DESCRICAO", 5, Align::Left, 52.1, 0, 34.4);
    // the amount ends a millimetre short of its column so its D/C letter stands apart
    field(d5, "ppDBText37", "VALOR", 5, Align::Right, 88.4, 0, 17.2 - 1.0, amountFormat); // as the line's amounts
    // The letter starts 1.2 after the amount, which ends at 88.4 + 16.2 = 104.6.
    field(d5, "ppDBText38", "TIPO", 5, Align::Left, 105.8, 0, 4.8);
    d5.beforePrint = [this] { ppDetailBand5BeforePrint(); };
    d.beforePrint = [this] { ppDetailBand4BeforePrint(); };
}

// --- the handlers ---

void ClassificationLayout::ppRelatorio2BeforePrint()
{
    LedgerBook& b = m_book;
    const LedgerRequest& r = b.request;
    head.fill(b);
    ppLabel77->caption = b.header.breakCaption;
    foot.fill();
    // Has to follow head.fill, since the height depends on whether the message shows in this run.
    ppRelatorio2.pageHeader.height = head.message->visible ? headerWithMessage : headerWithoutMessage;
    ppGroup4->footer.visible = r.dailyTotals;
    // Zero is what the lines continue from when no header looks up a balance, as when groupAll
    // hides the break header and the attributes do not break.
    b.saldo_anterior = 0;
    b.numero_livro = b.pagina_livro = b.pagina_maxima = 0;
    // Unless the request asks for numbering or for writing it, the counters are not read and the
    // zeros above stand.
    if (r.numbering || r.writeNumbering) b.Pesquisa_Numero_Livro();
}

void ClassificationLayout::ppGroupHeaderBand3BeforePrint()
{
    LedgerBook& b = m_book;
    ppGroup3->header.visible = !b.request.groupAll;
    // The lookup takes the key of the break from the current row, and an empty query has none to
    // give.
    if (!ppGroup3->header.visible || b.data.Q_Relatorio2.isEmpty()) return;
    // With this source a classification break takes its key from the CLASSIFICACAO column whatever
    // the order asked for. Scope::Break leaves the attribute code as the request has it.
    b.Pesquisa_Saldo_Anterior(LedgerBook::Source::Relatorio2, LedgerBook::Scope::Break);
    const double v = b.saldoAnterior();
    ppLbSaldoAnterior2->caption = formatNumber(v, balanceFormat);
    // Kept twice because the attribute header overwrites saldo_anterior, while
    // saldo_anterior_quebra has to last until the break footer. With 1000 brought forward for the
    // break and 300 for its first attribute, the lines go on from 300 and the footer from 1000.
    b.saldo_anterior_quebra = v;
    b.saldo_anterior = v;
}

void ClassificationLayout::ppGroupHeaderBand6BeforePrint()
{
    LedgerBook& b = m_book;
    const bool on = b.request.attributeBreaksOn();
    ppGroup6->header.visible = on;
    if (!on || b.data.Q_Relatorio2.isEmpty()) return;
    // Scope::Attribute makes the lookup use the attribute code of the current row in place of the
    // one in the request.
    b.Pesquisa_Saldo_Anterior(LedgerBook::Source::Relatorio2, LedgerBook::Scope::Attribute);
    const double v = b.saldoAnterior();
    LbSaldoAnterior2->caption = formatNumber(v, balanceFormat);
    // Replaces the value the break header has just set, so this header must run after that one.
    // Where attributes do not break, the early return leaves the break's value in force for the
    // lines.
    b.saldo_anterior = v;
}

void ClassificationLayout::ppDetailBand4BeforePrint()
{
    db::Query& row = m_book.data.Q_Relatorio2;
    ppSubReport2->visible = m_book.openCounterparts(row);
    // SALDO_atributo runs within the break and attribute, SALDO_QUEBRA through the break: the
    // lines continue the balance brought forward of the one or the other
    const char* running = m_book.request.attributeBreaksOn() ? "SALDO_atributo" : "SALDO_QUEBRA";
    // With 300 brought forward for the attribute and SALDO_atributo at 50, the line shows 350.
    // Without attribute breaks, 1000 brought forward and SALDO_QUEBRA at 250 give 1250.
    ppLbSaldo2->caption =
        formatNumber(db::decimalSum(row.field(running).asDouble(), m_book.saldo_anterior), balanceFormat);
}

void ClassificationLayout::ppDetailBand5BeforePrint()
{
    // Under groupAll the counterpart rows are suppressed even where the detail handler has left
    // the block itself visible.
    ppSubReport2->child->detail.visible = !m_book.request.groupAll;
}

void ClassificationLayout::ppGroupFooterBand4BeforePrint()
{
    // When the day closes, this caption still holds the balance of its last line, with the amount
    // brought forward already in it.
    ppLbSubSaldoTotal2->caption = ppLbSaldo2->caption;
}

void ClassificationLayout::ppGroupFooterBand6BeforePrint()
{
    ppGroup6->footer.visible = m_book.request.attributeBreaksOn();
    // The attribute's header set the starting balance of these lines, so the last line's caption
    // closes the attribute and not the whole break.
    ppLbAtributoSaldoTotal2->caption = ppLbSaldo2->caption;
}

void ClassificationLayout::ppGroupFooterBand3BeforePrint()
{
    ppGroup3->footer.visible = !m_book.request.groupAll;
    // SALDO_QUEBRA runs within the break: on its last row, the break's whole movement
    const double movement = m_book.data.Q_Relatorio2.field("SALDO_QUEBRA").asDouble();
    // Worked out anew because, with attribute breaks, the last line's balance covers only the last
    // attribute. If one attribute goes from 300 to 350 and the next from 700 to 720, the break has
    // moved 70 and closes at 1000 + 70 = 1070, while the last line shows 720.
    ppLbSaldoTotal2->caption = formatNumber(db::decimalSum(movement, m_book.saldo_anterior_quebra), balanceFormat);
}

void ClassificationLayout::ppFooterBand3BeforePrint()
{
    foot.number(m_book, ppRelatorio2.pageNumber);
    // This also runs processEvents, so pending window events are handled in the middle of a print.
    // Code they reach must not move the book's queries or change its balances.
    LedgerBook::LiberaMemoria(); // a long book gives memory back as it goes
}

void ClassificationLayout::ppRelatorio2PrintDialogClose()
{
    LedgerBook::LiberaMemoria();
}

} // namespace ledger
