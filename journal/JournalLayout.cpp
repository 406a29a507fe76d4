#include "journal/JournalLayout.h"

#include "forms/OfficialBook.h"
#include "journal/JournalBook.h"
#include "report/Units.h"

namespace journal {

using namespace report;
using forms::book::amountFormat;
using forms::book::field;
using forms::book::label;
using forms::book::place;
using forms::book::rule;

namespace {

constexpr double printableWidth = 192.0;

// The geometry of the page header, in screen pixels, with and without the warning line.
struct HeaderGeometry
{
    double height, line1, captions, line2;
};
constexpr HeaderGeometry withWarning{146, 129, 132, 145};
constexpr HeaderGeometry withoutWarning{121, 104, 107, 120};

// The history text's width, over the analytic column when that is not printed.
constexpr double historyPixels = 253, historyPixelsWide = 316;

// The footer's second row, below the carried totals or up where they would be.
constexpr double footerRowCarrying = 25, footerRuleCarrying = 23;
constexpr double footerRowPlain = 8, footerRulePlain = 4;

// The history of an item is one line of at most this many characters.
constexpr int historyLength = 350;

Calc& sum(Band& band, const char* name, const char* column, Group* group, double size, double left, double top)
{
    Calc& c = place<Calc>(band, name, size, Align::Right, left, top, 22.2);
    c.field = QString::fromLatin1(column);
    c.resetGroup = group;
    c.format = QString::fromLatin1(amountFormat);
    c.blankWhenZero = true;
    return c;
}

CheckBox& checkBox(Band& band, const char* name, double left, double top)
{
    CheckBox& c = band.add<CheckBox>(QString::fromLatin1(name));
    c.at(left, top, 2.6);
    c.height = 2.6;
    return c;
}

} // namespace

JournalLayout::JournalLayout(JournalBook& book)
    : ppRelatorio("ppRelatorio"), ppBDEPipeline1(book.data.Q_Relatorio), m_book(book)
{
    ppRelatorio.pipeline = &ppBDEPipeline1;
    ppRelatorio.documentName = "Report";
    ppRelatorio.marginLeft = ppRelatorio.marginTop = ppRelatorio.marginBottom = 6.35;
    ppRelatorio.marginRight = 11.642;
    ppRelatorio.twoPass = true;
    buildPageHeader();
    buildDay();
    buildDetail();
    buildPageFooter();
    ppRelatorio.beforePrint = [this] { ppRelatorioBeforePrint(); };
}

void JournalLayout::buildPageHeader()
{
    Band& b = ppRelatorio.pageHeader;
    b.name = "ppHeaderBand1";
    b.height = mmFromPixels(withWarning.height);
    ppImage1 = &b.add<Picture>("ppImage1");
    ppImage1->at(1.3, 1.6, 38.4);
    ppImage1->height = 12.4;
    ppImage1->keepAspect = false;
    label(b, "ppLabel5", "Diário Geral", 14, Align::Right, 159.8, 8.5, 29.1).font.bold = true;
    rule(b, "ppLine10", 0, 14.8, printableWidth).weight = 0.75;

    auto italic = [](Label& l) -> Label& {
        l.font.italic = true;
        return l;
    };
    italic(label(b, "ppLabel1", "Empresa:", 6, Align::Right, 1.1, 15.6, 9.0));
    ppLabel29 = &italic(label(b, "ppLabel29", "", 6, Align::Left, 10.3, 15.6, 83.1));
    italic(label(b, "ppLabel3", "CNPJ:", 6, Align::Left, 97.4, 15.6, 6.1));
    ppDBText3 = &italic(label(b, "ppDBText3", "", 6, Align::Left, 104.0, 15.6, 31.8));
    italic(label(b, "ppLabel4", "Inscr. Estadual:", 6, Align::Left, 140.2, 15.6, 14.6));
    ppDBText4 = &italic(label(b, "ppDBText4", "", 6, Align::Left, 155.3, 15.6, 27.8));
    italic(label(b, "ppLabel22", "Filial:", 6, Align::Right, 5.3, 18.3, 4.8));
    ppLabel21 = &italic(label(b, "ppLabel21", "", 6, Align::Left, 10.3, 18.3, 83.1));
    italic(label(b, "ppLabel2", "Período:", 6, Align::Right, 2.1, 21.2, 7.9));
    ppLabel20 = &italic(label(b, "ppLabel20", "", 6, Align::Left, 10.3, 21.2, 40.7));

    x24 = &checkBox(b, "x24", 1.6, 23.8);
    italic(label(b, "ppLabel24", "Utilizar numeração automática", 6, Align::Left, 4.5, 24.1, 28.6));
    x28 = &checkBox(b, "x28", 42.9, 23.8);
    italic(label(b, "ppLabel28", "Gravar numeração", 6, Align::Left, 45.5, 24.1, 17.7));
    x26 = &checkBox(b, "x26", 72.2, 24.1);
    italic(label(b, "ppLabel26", "Imprime Objeto de Custo", 6, Align::Left, 75.1, 24.1, 23.5));
    x27 = &checkBox(b, "x27", 107.2, 23.8);
    italic(label(b, "ppLabel27", "Imprime Código Analítico", 6, Align::Left, 110.1, 24.1, 23.5));

    ppLabel25 = &label(b, "ppLabel25", "", 7, Align::Left, 1.9, 27.5, 188.9);
    ppLabel25->wordWrap = true;
    ppLabel25->height = 6.9;

    ppLine1 = &rule(b, "ppLine1", 0, 34.1, printableWidth);
    struct Caption
    {
        const char *name, *caption;
        Align align;
        double left, width;
    };
    const Caption captions[] = {
        {"ppLabel6", "Seq", Align::Left, 1.6, 6.0},
        {"ppLabel7", "O. Custo", Align::Left, 8.7, 12.0},
        {"ppLabel8", "F", Align::Left, 23.3, 2.0},
        {"ppLabel9", "Conta", Align::Right, 25.7, 11.1},
        {"ppLabel10", "Documento", Align::Left, 38.4, 16.0},
        {"ppLabel11", "Histórico", Align::Left, 56.9, 20.0},
        {"ppLabel12", "Analítico", Align::Left, 125.4, 16.0},
        {"ppLabel13", "Débito", Align::Right, 145.5, 22.2},
        {"ppLabel14", "Crédito", Align::Right, 168.5, 22.2},
    };
    for (const Caption& c : captions)
        columnCaptions.push_back(&label(b, c.name, c.caption, 7, c.align, c.left, 34.9, c.width));
    ppLabel7 = columnCaptions[1];
    ppLabel12 = columnCaptions[6];
    ppLine2 = &rule(b, "ppLine2", 0, 38.4, printableWidth);
}

void JournalLayout::buildDay()
{
    ppGroup1 = &ppRelatorio.addGroup("ppGroup1", "DATA");
    ppGroup1->repeatHeader = true; // on every page the day goes on
    // "Total do Dia" under the day's last item: alone at the top of a page it would have no
    // day above it, and the page before would not carry the day forward
    ppGroup1->footerKeepsLastDetail = true;

    Band& h = ppGroup1->header;
    h.name = "ppGroupHeaderBand1";
    h.height = 4.8;
    label(h, "ppLabel15", "Data: ", 7, Align::Left, 1.3, 0.3, 8.0);
    field(h, "ppDBText5", "DATA", 7, Align::Left, 9.3, 0.3, 22.8, "dd/mm/yyyy");
    rule(h, "ppLine3", 0, 4.0, printableWidth);

    Band& f = ppGroup1->footer;
    f.name = "ppGroupFooterBand1";
    f.height = 5.3;
    rule(f, "ppLine4", 0, 0.3, printableWidth);
    label(f, "ppLabel23", "Total do Dia", 7, Align::Right, 0, 1.1, 13.2);
    sum(f, "ppDBCalc1", "DEBITO", ppGroup1, 7, 145.5, 1.1);
    sum(f, "ppDBCalc2", "CREDITO", ppGroup1, 7, 168.5, 1.1);
}

void JournalLayout::buildDetail()
{
    Band& d = ppRelatorio.detail;
    d.name = "ppDetailBand1";
    d.height = 3.4; // and more when the history wraps
    // Seq and Documento show on an entry's first item whatever the item before held (the
    // handler hides them on the entry's other items): an entry that repeats the last one's Seq
    // or document still prints them.
    ppDBText6 = &field(d, "ppDBText6", "SEQUENCIAL_DIA", 6, Align::Right, 0, 0.3, 8.7);
    ppDBText7 = &field(d, "ppDBText7", "CODIGO_OBJETO_CUSTO", 6, Align::Right, 9.8, 0, 8.5);
    field(d, "ppDBText8", "CODIGO_FILIAL", 6, Align::Right, 19.6, 0, 5.3);
    field(d, "ppDBText9", "CONTA", 6, Align::Right, 25.7, 0, 11.1);
    ppDBText10 = &field(d, "ppDBText10", "DOCUMENTO", 6, Align::Left, 38.4, 0, 16.9);
    ppMemo1 = &place<Memo>(d, "ppMemo1", 6, Align::Left, 56.6, 0, mmFromPixels(historyPixels));
    ppDBText12 = &field(d, "ppDBText12", "ANALITICO", 6, Align::Left, 125.1, 0.3, 19.3);
    field(d, "ppDBText13", "DEBITO", 6, Align::Right, 145.5, 0, 22.2, amountFormat).blankWhenZero = true;
    field(d, "ppDBText14", "CREDITO", 6, Align::Right, 168.5, 0, 22.2, amountFormat).blankWhenZero = true;
    d.beforePrint = [this] { ppDetailBand1BeforePrint(); };
    d.afterPrint = [this] { ppDetailBand1AfterPrint(); };
}

void JournalLayout::buildPageFooter()
{
    Band& f = ppRelatorio.pageFooter;
    f.name = "ppFooterBand1";
    f.height = 15.1;
    ppLine5 = &rule(f, "ppLine5", 0, 0.5, printableWidth);
    ppLabel19 = &label(f, "ppLabel19", "A Transportar", 7, Align::Left, 0, 1.3, 38.4);
    ppDBCalc3 = &sum(f, "ppDBCalc3", "DEBITO", ppGroup1, 6, 145.5, 1.3);
    ppDBCalc4 = &sum(f, "ppDBCalc4", "CREDITO", ppGroup1, 6, 168.5, 1.3);
    ppLabel16 = &label(f, "ppLabel16", "Vorta Sistemas", 8, Align::Left, 0.3, 1.3, 39.2);
    ppLabel30 = &label(f, "ppLabel30", "Usuário:", 8, Align::Left, 57.4, 1.3, 10.5);
    ppDBText1 = &field(f, "ppDBText1", "USUARIO", 8, Align::Left, 68.3, 1.3, 40.7);
    ppLabel17 = &label(f, "ppLabel17", "Emissão:", 8, Align::Left, 117.7, 1.3, 11.4);
    ppSystemVariable1 = &place<SystemVariable>(f, "ppSystemVariable1", 8, Align::Left, 129.6, 1.3, 26.2);
    ppSystemVariable1->variable = SystemVariable::Variable::PrintDateTime;
    ppLabel18 = &label(f, "ppLabel18", "Página:", 8, Align::Left, 169.6, 1.3, 9.1);
    qlPagina = &label(f, "qlPagina", "", 8, Align::Left, 179.1, 1.3, 13.2);
    // The engine's own page number would fall on the official one ("Página:" and the book's
    // page); an official book prints only its own numbering.
    ppSystemVariable2 = &place<SystemVariable>(f, "ppSystemVariable2", 8, Align::Left, 177.0, 5.8, 11.2);
    ppSystemVariable2->variable = SystemVariable::Variable::PageDescription;
    ppSystemVariable2->visible = false;
    f.beforePrint = [this] { ppFooterBand1BeforePrint(); };
}

// --- the handlers ---

void JournalLayout::ppRelatorioBeforePrint()
{
    JournalBook& b = m_book;
    // Each production starts from no item printed: a production that began where the last
    // one ended would take the first item of an entry for a repetition.
    b.guarda_data.clear();
    b.guarda_id_lancamento_contabil = 0;
    b.logo.applyTo(*ppImage1);
    applyRunSettings();
}

void JournalLayout::applyRunSettings()
{
    const JournalBook& b = m_book;
    ppLabel29->caption = b.header.empresa;
    ppLabel21->caption = b.header.filial;
    ppLabel20->caption = b.header.periodo;
    ppDBText3->caption = b.header.cnpj;
    ppDBText4->caption = b.header.inscricaoEstadual;
    x24->checked = b.request.numbering;
    x28->checked = b.request.writeNumbering;
    x26->checked = b.request.costObjectColumn;
    x27->checked = b.request.analyticColumn;

    ppLabel25->caption = b.header.msg;
    ppLabel25->visible = b.header.msgVisible;
    const HeaderGeometry& g = b.header.msgVisible ? withWarning : withoutWarning;
    ppRelatorio.pageHeader.height = mmFromPixels(g.height);
    ppLine1->top = mmFromPixels(g.line1);
    for (Label* caption : columnCaptions) caption->top = mmFromPixels(g.captions);
    ppLine2->top = mmFromPixels(g.line2);

    // hidden columns leave their space empty; only the history widens, over the analytic column
    ppLabel7->visible = ppDBText7->visible = b.request.costObjectColumn;
    ppLabel12->visible = ppDBText12->visible = b.request.analyticColumn;
    ppMemo1->width = mmFromPixels(b.request.analyticColumn ? historyPixels : historyPixelsWide);
}

void JournalLayout::ppDetailBand1BeforePrint()
{
    db::Query& row = m_book.data.Q_Relatorio;
    const QString history = row.field("HISTORICO1").asString() + ' ' + row.field("HISTORICO2").asString() + ' '
                            + row.field("HISTORICO3").asString() + ' ' + row.field("HISTORICO4").asString();
    ppMemo1->lines = QStringList{history.left(historyLength)};

    // Seq and Documento on the first item of an entry only (the last item of the book too)
    const bool sameEntry = row.field("ID_LANCAMENTO_CONTABIL").asDouble() == m_book.guarda_id_lancamento_contabil
                           && row.field("DATA").asString() == m_book.guarda_data;
    ppDBText6->visible = ppDBText10->visible = !sameEntry;
}

void JournalLayout::ppDetailBand1AfterPrint()
{
    db::Query& row = m_book.data.Q_Relatorio;
    m_book.guarda_data = row.field("DATA").asString();
    m_book.guarda_id_lancamento_contabil = row.field("ID_LANCAMENTO_CONTABIL").asDouble();
}

// Whether the item after the last one printed on the page belongs to the same day.
bool JournalLayout::dayGoesOn()
{
    db::Query& q = m_book.data.Q_Relatorio;
    if (!q.isOpen() || q.isEmpty() || q.eof()) return false;
    const int at = q.recNo();
    const QString day = q.field("DATA").asString();
    q.next();
    const bool goesOn = !q.eof() && q.field("DATA").asString() == day;
    q.setRecNo(at);
    return goesOn;
}

void JournalLayout::ppFooterBand1BeforePrint()
{
    qlPagina->caption = forms::book::pageNumberText(m_book.pageNumber(ppRelatorio.pageNumber));

    const bool carrying = dayGoesOn();
    ppDBCalc3->visible = ppDBCalc4->visible = ppLabel19->visible = carrying;
    ppLabel19->caption = carrying ? QString("A Transportar ") : QString();
    const double row = mmFromPixels(carrying ? footerRowCarrying : footerRowPlain);
    for (Element* e : std::initializer_list<Element*>{qlPagina, ppLabel16, ppLabel17, ppLabel18, ppSystemVariable1,
                                                      ppSystemVariable2, ppLabel30, ppDBText1})
        e->top = row;
    ppLine5->top = mmFromPixels(carrying ? footerRuleCarrying : footerRulePlain);
}

} // namespace journal
