// The ledger window's controls and their arrangement.

#include "ledger/TF_RelRazaoContabil.h"

#include "db/Database.h"
#include "forms/MaskedDateEdit.h"
#include "forms/RadioGroup.h"
#include "forms/TNumEdit.h"
#include "forms/ToolBarStrip.h"
#include "frame/FailureDispatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledger {

// Builds the ledger window's controls and lays them out. Small helpers make the fields, search
// buttons, captions and fixed-height panels, and rangeRow joins two fields and their buttons into
// one from-to row. The constructor gives client a layout, buildTop and buildOptions hang their
// parts on it, and after that connectHandlers and setTabOrder can use the control pointers. Panels
// carry their height as a property, so the window can shrink by that amount when one is hidden.
// The global pointer is cleared by the destructor of the window it points to.
TF_RelRazaoContabil* F_RelRazaoContabil = nullptr;

namespace {

// Entries of both origin lists, ComboBox1 and ComboBox2. The searches and the request receive the
// position, not the text, so reordering the list changes what a choice means: D.A.B. is 0 and A.F.
// is 4.
const QStringList origins = {QString::fromUtf8("D.A.B. - Diário Banco"), QString::fromUtf8("D.A.C. - Diário Cliente"),
                             QString::fromUtf8("D.A.F. - Diário Fornecedor"),
                             QString::fromUtf8("A.C. - Diário Adiantamento Cliente"),
                             QString::fromUtf8("A.F. - Diário Adiantamento Fornecedor")};

// Makes a right-aligned field without decimals. The object name is copied into the widget, so a
// caller may pass a temporary string, as the attribute loop does. The width is fixed, 110 unless
// given, which keeps both ends of a range equally wide.
forms::TNumEdit* numberField(const char* name, QWidget* parent, int width = 110)
{
    auto* e = new forms::TNumEdit(parent);
    e->setObjectName(name);
    e->setDecimals(0);
    e->setShowSeparator(true);
    e->setNumberAlignment(Qt::AlignRight);
    e->setFixedWidth(width);
    return e;
}

// Every search button but the branch and analytical ones carries this hint, whatever it searches.
QToolButton* searchButton(const char* name, QWidget* parent, bool withHint = true)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(QIcon(":/livros/icons/pesquisa.svg"));
    b->setAutoRaise(true);
    b->setFixedSize(22, 22);
    // Without focus of its own the button stays out of the tab chain, and a click leaves the focus
    // in the field being edited until search() moves it to the button's target.
    b->setFocusPolicy(Qt::NoFocus);
    if (withHint) b->setToolTip(QString::fromUtf8("Pesquisar contas contábeis"));
    return b;
}

QCheckBox* checkBox(const char* name, const char* caption, QWidget* parent)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(name);
    return c;
}

// The default suits captions beside one-line controls. Captions beside a memo or the kind's radio
// group pass AlignTop instead, so that they stay level with the first line of the taller control.
QLabel* label(const char* text, QWidget* parent, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setAlignment(alignment);
    return l;
}

// from [search] a to [search]
QWidget* rangeRow(QWidget* parent, QWidget* from, QToolButton* fromSearch, QWidget* to, QToolButton* toSearch)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // The fields and buttons were created under another parent and move into the row here. Hiding
    // the row therefore hides both ends, both buttons and the word between them in one call.
    from->setParent(row);
    fromSearch->setParent(row);
    to->setParent(row);
    toSearch->setParent(row);
    h->addWidget(from);
    h->addWidget(fromSearch);
    h->addSpacing(4);
    h->addWidget(label("a", row));
    h->addSpacing(4);
    h->addWidget(to);
    h->addWidget(toSearch);
    h->addStretch(1);
    // Maximum stops a parent layout from stretching the row beyond its natural width, so the
    // fields stay packed together next to what precedes them.
    row->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return row;
}

// The height is fixed because the height adjustment is plain arithmetic: a panel free to stretch
// would give back a different number of pixels from the one recorded. FormShow reads the same
// figure through maximumHeight, which setFixedHeight also sets.
QWidget* panel(const char* name, int height, QWidget* parent)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    p->setFixedHeight(height);
    p->setProperty("designHeight", height); // what the height adjustment takes off when hidden
    return p;
}

} // namespace

// Q_Empresa and Q_Filial are references into book's data sets, so book has to be constructed
// first. The declaration order in the class decides this, not the order of this list; keep book
// declared above them.
TF_RelRazaoContabil::TF_RelRazaoContabil(QWidget* owner)
    : TF_Print_Form5(owner), book(db::Database::byAlias("Data_Base")), Q_Empresa(book.data.Q_Empresa),
      Q_Filial(book.data.Q_Filial)
{
    setObjectName("F_RelRazaoContabil");
    setWindowTitle(QString::fromUtf8("Razão Contábil"));
    bExportarPDF = Panel_ToolBar->addButton("bExportarPDF", "&Exportar", QString::fromUtf8("Exportar relatório"),
                                            ":/livros/icons/exportar.svg", B_Sair);

    // Both builders add their part through client->layout(), which is null until this layout
    // exists.
    auto* v = new QVBoxLayout(client);
    v->setContentsMargins(10, 8, 10, 8);
    v->setSpacing(6);
    buildTop();
    buildOptions();
    v->addStretch(1);
    // Must follow both builders: it copies the control pointers into the connections, the search
    // table and the F3 table, and setTabOrder then dereferences the radio groups.
    connectHandlers();
    setTabOrder();

    // the design: every panel but the attribute details and the numbering in place
    PnlOrdem->hide();
    // An explicit hide() makes isHidden() true even before the window is on screen, and that is
    // what AjustaAltura tests. The starting state matches CheckBox5 and CBAtributo, which begin
    // unticked.
    PnlNumero->hide();
    PnlAtributoObjCusto->hide();
    // CheckBox7 starts unticked, and hiding zero groups can be chosen only together with grouping;
    // CheckBox7Click keeps the two in step afterwards.
    CheckBox8->setEnabled(false);
    // The width is settled here, but the height waits for FormShow, which measures the finished
    // layout.
    setFixedWidth(720);
}

TF_RelRazaoContabil::~TF_RelRazaoContabil()
{
    // With two windows open the pointer may belong to the other one. Destroying this window must
    // then leave it alone, and clear it only when it would otherwise dangle.
    if (F_RelRazaoContabil == this) F_RelRazaoContabil = nullptr;
}

QWidget* TF_RelRazaoContabil::buildTop()
{
    auto* top = new QWidget(client);
    auto* g = new QGridLayout(top);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    // Column 0 holds captions and column 1 the controls; column 2 takes the spare width and holds
    // the ranges beside the kind.
    g->setColumnStretch(2, 1);
    // A fixed vertical policy keeps this block at its natural height, so spare room goes to the
    // stretch at the bottom of the window.
    top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    client->layout()->addWidget(top);

    // Stays empty until FormShow adds one item per record of Q_Empresa, in data-set order.
    // chooseCompanyRow depends on that match: item 0 is record 1.
    DBLookupComboBox1 = new QComboBox(top);
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    g->addWidget(label("Empresa", top), 0, 0);
    g->addWidget(DBLookupComboBox1, 0, 1, 1, 2);

    auto* period = new QWidget(top);
    auto* ph = new QHBoxLayout(period);
    ph->setContentsMargins(0, 0, 0, 0);
    AdrockDateTimeEdit1 = new forms::MaskedDateEdit(period);
    AdrockDateTimeEdit1->setObjectName("AdrockDateTimeEdit1");
    AdrockDateTimeEdit2 = new forms::MaskedDateEdit(period);
    AdrockDateTimeEdit2->setObjectName("AdrockDateTimeEdit2");
    ph->addWidget(AdrockDateTimeEdit1);
    ph->addWidget(label("a", period));
    ph->addWidget(AdrockDateTimeEdit2);
    ph->addStretch(1);
    g->addWidget(label("Período", top), 1, 0);
    g->addWidget(period, 1, 1, 1, 2);

    MemoFilial = new QPlainTextEdit(top);
    MemoFilial->setObjectName("MemoFilial");
    MemoFilial->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoFilial->setFixedSize(120, 58);
    // Tab would otherwise insert a tab character into the memo and the keyboard user could not
    // move on; Enter still starts a new line for the next branch code.
    MemoFilial->setTabChangesFocus(true);
    b_filial = searchButton("b_filial", top, false);
    auto* branches = new QWidget(top);
    auto* bh = new QHBoxLayout(branches);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->addWidget(MemoFilial);
    bh->addWidget(b_filial, 0, Qt::AlignTop);
    bh->addStretch(1);
    g->addWidget(label("Filial", top, Qt::AlignRight | Qt::AlignTop), 2, 0);
    g->addWidget(branches, 2, 1, 1, 2);

    // The position of a caption is cast straight to Kind, and costObjectExit compares it with 1
    // for the cost object. Captions may be reworded, but their order has to follow the
    // enumeration.
    AdrockRadioGroup1 =
        new forms::RadioGroup({QString::fromUtf8("Conta Contábil"), QString::fromUtf8("Objeto de Custo"),
                               QString::fromUtf8("Código Analítico"), QString::fromUtf8("Classificação")},
                              1, top);
    AdrockRadioGroup1->setObjectName("AdrockRadioGroup1");
    AdrockRadioGroup1->setFrameShape(QFrame::StyledPanel);
    AdrockRadioGroup1->setContentsMargins(6, 4, 6, 4);
    g->addWidget(label("Espécie", top, Qt::AlignRight | Qt::AlignTop), 3, 0);
    g->addWidget(AdrockRadioGroup1, 3, 1, Qt::AlignTop);

    auto* ranges = new QWidget(top);
    auto* rv = new QVBoxLayout(ranges);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(4);
    NumEdit1 = numberField("NumEdit1", ranges);
    NumEdit7 = numberField("NumEdit7", ranges);
    SpeedButton8 = searchButton("SpeedButton8", ranges);
    SpeedButton4 = searchButton("SpeedButton4", ranges);
    kindRows[0] = rangeRow(ranges, NumEdit1, SpeedButton8, NumEdit7, SpeedButton4);

    NumEdit2 = numberField("NumEdit2", ranges);
    NumEdit10 = numberField("NumEdit10", ranges);
    SpeedButton1 = searchButton("SpeedButton1", ranges);
    SpeedButton6 = searchButton("SpeedButton6", ranges);
    ChkBxIncluirObjetosFilhosEspecie = checkBox("ChkBxIncluirObjetosFilhosEspecie", "Incluir Objetos Filhos", ranges);
    // A cost-object range has a second line with the child-objects option. Both go into one widget
    // so that this kind, like the others, is shown or hidden through a single pointer.
    kindRows[1] = new QWidget(ranges);
    {
        auto* k = new QVBoxLayout(kindRows[1]);
        k->setContentsMargins(0, 0, 0, 0);
        k->addWidget(rangeRow(kindRows[1], NumEdit2, SpeedButton1, NumEdit10, SpeedButton6));
        ChkBxIncluirObjetosFilhosEspecie->setParent(kindRows[1]);
        k->addWidget(ChkBxIncluirObjetosFilhosEspecie);
    }

    ComboBox1 = new QComboBox(ranges);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems(origins);
    NumEdit5 = numberField("NumEdit5", ranges);
    NumEdit11 = numberField("NumEdit11", ranges);
    SpeedButton11 = searchButton("SpeedButton11", ranges, false);
    SpeedButton12 = searchButton("SpeedButton12", ranges, false);
    // The origin list stands above the range because it decides which codes SpeedButton11 and
    // SpeedButton12 look up.
    kindRows[2] = new QWidget(ranges);
    {
        auto* k = new QVBoxLayout(kindRows[2]);
        k->setContentsMargins(0, 0, 0, 0);
        ComboBox1->setParent(kindRows[2]);
        k->addWidget(ComboBox1);
        k->addWidget(rangeRow(kindRows[2], NumEdit5, SpeedButton11, NumEdit11, SpeedButton12));
    }

    Edit1 = new QLineEdit(ranges);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(ranges);
    Edit2->setObjectName("Edit2");
    Edit1->setFixedWidth(110);
    Edit2->setFixedWidth(110);
    SpeedButton9 = searchButton("SpeedButton9", ranges);
    SpeedButton10 = searchButton("SpeedButton10", ranges);
    kindRows[3] = rangeRow(ranges, Edit1, SpeedButton9, Edit2, SpeedButton10);
    // kindRows[k] is the row of Kind(k), the comparison showKindRow makes. Row 0 stays visible to
    // match the first kind, which FormShow selects.
    for (QWidget* row : kindRows) rv->addWidget(row);
    for (int k = 1; k < 4; ++k) kindRows[k]->hide(); // the rows share one place; the kind shows one
    rv->addStretch(1);
    g->addWidget(ranges, 3, 2);

    auto* grouping = new QWidget(top);
    auto* gv = new QVBoxLayout(grouping);
    gv->setContentsMargins(0, 0, 0, 0);
    gv->setSpacing(2);
    CheckBox7 = checkBox("CheckBox7", "Agrupar todos", grouping);
    CheckBox8 = checkBox("CheckBox8", "Ocultar grupos com saldo Zero", grouping);
    gv->addWidget(CheckBox7);
    gv->addWidget(CheckBox8);
    g->addWidget(grouping, 4, 1, 1, 2);

    // Takes one account per line: a search result is appended as a new line, and the whole text
    // goes into the request unparsed.
    MemoDescContraPartida = new QPlainTextEdit(top);
    MemoDescContraPartida->setObjectName("MemoDescContraPartida");
    MemoDescContraPartida->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoDescContraPartida->setFixedSize(120, 46);
    MemoDescContraPartida->setTabChangesFocus(true);
    b_descContraPartida = searchButton("b_descContraPartida", top);
    auto* disregard = new QWidget(top);
    auto* dh = new QHBoxLayout(disregard);
    dh->setContentsMargins(0, 0, 0, 0);
    dh->addWidget(MemoDescContraPartida);
    dh->addWidget(b_descContraPartida, 0, Qt::AlignTop);
    dh->addStretch(1);
    g->addWidget(label("Desconsiderar\nContra Partida", top, Qt::AlignRight | Qt::AlignTop), 5, 0);
    g->addWidget(disregard, 5, 1, 1, 2);
    return top;
}

void TF_RelRazaoContabil::buildOptions()
{
    GroupBox1 = new QGroupBox(QString::fromUtf8("Opções de Impressão"), client);
    GroupBox1->setObjectName("GroupBox1");
    // The five panels take 142 + 20 + 37 + 23 + 83 = 305 of these 322 pixels, leaving 17 for the
    // title and frame. A panel made taller needs the same amount added here.
    GroupBox1->setFixedHeight(322);
    client->layout()->addWidget(GroupBox1);
    auto* v = new QVBoxLayout(GroupBox1);
    // With no vertical margins and no spacing, hiding a panel frees exactly its designHeight. A
    // gap between panels would be left out of AjustaAltura's sum.
    v->setContentsMargins(10, 0, 10, 0);
    v->setSpacing(0);

    // Panel2: the detail options and the filters
    Panel2 = panel("Panel2", 142, GroupBox1);
    auto* p2 = new QGridLayout(Panel2);
    p2->setContentsMargins(0, 2, 0, 2);
    p2->setVerticalSpacing(0);
    p2->setColumnStretch(2, 1);
    CheckBox9 = checkBox("CheckBox9", "Totalizar lançamentos por dia", Panel2);
    CheckBox1 = checkBox("CheckBox1", "Exibir detalhes da contra partida", Panel2);
    CheckBox2 = checkBox("CheckBox2", "Filtrar Conta Contábil", Panel2);
    CheckBox4 = checkBox("CheckBox4", "Filtrar Objeto de Custo", Panel2);
    CheckBox3 = checkBox("CheckBox3", "Filtrar Código Analítico", Panel2);
    CheckBox5 = checkBox("CheckBox5", "Utilizar numeração automática", Panel2);
    NumEdit4 = numberField("NumEdit4", Panel2, 90);
    NumEdit12 = numberField("NumEdit12", Panel2, 90);
    SpeedButton2 = searchButton("SpeedButton2", Panel2);
    SpeedButton7 = searchButton("SpeedButton7", Panel2);
    // The range rows are kept in members because the filter check boxes show and hide them; the
    // grid cell itself remains.
    accountFilterRange = rangeRow(Panel2, NumEdit4, SpeedButton2, NumEdit12, SpeedButton7);
    NumEdit3 = numberField("NumEdit3", Panel2, 90);
    NumEdit8 = numberField("NumEdit8", Panel2, 90);
    SpeedButton3 = searchButton("SpeedButton3", Panel2);
    SpeedButton5 = searchButton("SpeedButton5", Panel2);
    objectFilterRange = rangeRow(Panel2, NumEdit3, SpeedButton3, NumEdit8, SpeedButton5);
    ChkBxIncluirObjetosFilhosOpcoesImpressao =
        checkBox("ChkBxIncluirObjetosFilhosOpcoesImpressao", "Incluir Objetos Filhos", Panel2);
    ComboBox2 = new QComboBox(Panel2);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->addItems(origins);
    NumEdit6 = numberField("NumEdit6", Panel2, 90);
    NumEdit9 = numberField("NumEdit9", Panel2, 90);
    SpeedButton13 = searchButton("SpeedButton13", Panel2, false);
    SpeedButton14 = searchButton("SpeedButton14", Panel2, false);
    analyticFilterRange = rangeRow(Panel2, NumEdit6, SpeedButton13, NumEdit9, SpeedButton14);
    p2->addWidget(CheckBox9, 0, 0, 1, 3);
    p2->addWidget(CheckBox1, 1, 0, 1, 3);
    p2->addWidget(CheckBox2, 2, 0);
    p2->addWidget(accountFilterRange, 2, 1, 1, 2);
    p2->addWidget(CheckBox4, 3, 0);
    // A wrapper lets the range and its child-objects option share one grid cell, side by side,
    // while CheckBox4Click can still hide them individually. The analytical filter below is built
    // the same way with its origin list.
    auto* object = new QWidget(Panel2);
    auto* oh2 = new QHBoxLayout(object);
    oh2->setContentsMargins(0, 0, 0, 0);
    objectFilterRange->setParent(object);
    ChkBxIncluirObjetosFilhosOpcoesImpressao->setParent(object);
    oh2->addWidget(objectFilterRange);
    oh2->addWidget(ChkBxIncluirObjetosFilhosOpcoesImpressao);
    oh2->addStretch(1);
    p2->addWidget(object, 3, 1, 1, 2);
    p2->addWidget(CheckBox3, 4, 0);
    auto* analytic = new QWidget(Panel2);
    auto* ah = new QHBoxLayout(analytic);
    ah->setContentsMargins(0, 0, 0, 0);
    ComboBox2->setParent(analytic);
    analyticFilterRange->setParent(analytic);
    ah->addWidget(ComboBox2);
    ah->addWidget(analyticFilterRange);
    ah->addStretch(1);
    p2->addWidget(analytic, 4, 1, 1, 2);
    p2->addWidget(CheckBox5, 5, 0, 1, 3);
    v->addWidget(Panel2);

    // Shown only for the classification kind, where AdrockRadioGroup1Click also resets it to the
    // first choice.
    PnlOrdem = panel("PnlOrdem", 20, GroupBox1);
    ARdGOrdenacao = new forms::RadioGroup(
        {QString::fromUtf8("Ordem Classificação"), QString::fromUtf8("Ordem Alfabética")}, 2, PnlOrdem);
    ARdGOrdenacao->setObjectName("ARdGOrdenacao");
    auto* oh = new QHBoxLayout(PnlOrdem);
    oh->setContentsMargins(0, 0, 0, 0);
    oh->addWidget(ARdGOrdenacao);
    oh->addStretch(1);
    v->addWidget(PnlOrdem);

    PnlNumero = panel("PnlNumero", 37, GroupBox1);
    auto* nh = new QHBoxLayout(PnlNumero);
    nh->setContentsMargins(20, 0, 0, 0);
    lbNumeroLivro = new QLabel(PnlNumero);
    lbNumeroLivro->setObjectName("lbNumeroLivro");
    lbPaginaInicial = new QLabel(PnlNumero);
    lbPaginaInicial->setObjectName("lbPaginaInicial");
    // font() gives a read-only reference, so the font is copied, made bold and set again. The
    // minimum width keeps the row from shifting much when a counter gains a digit.
    for (QLabel* l : {lbNumeroLivro, lbPaginaInicial}) {
        l->setMinimumWidth(50);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    CheckBox6 = checkBox("CheckBox6", "Gravar numeração", PnlNumero);
    nh->addWidget(label("No. Livro:", PnlNumero));
    nh->addWidget(lbNumeroLivro);
    nh->addWidget(label("Página inicial:", PnlNumero));
    nh->addWidget(lbPaginaInicial);
    nh->addWidget(CheckBox6);
    nh->addStretch(1);
    v->addWidget(PnlNumero);

    // Holds just the switch for the attribute details. FormShow hides this panel when the
    // configuration does not use the attributes, and takes its 23 pixels off the base heights.
    PnlAtributo = panel("PnlAtributo", 23, GroupBox1);
    CBAtributo = checkBox("CBAtributo", "Totalizar por Atributo Auxiliares do  Objeto  Custo", PnlAtributo);
    auto* ath = new QHBoxLayout(PnlAtributo);
    ath->setContentsMargins(0, 0, 0, 0);
    ath->addWidget(CBAtributo);
    v->addWidget(PnlAtributo);

    PnlAtributoObjCusto = panel("PnlAtributoObjCusto", 83, GroupBox1);
    auto* ag = new QGridLayout(PnlAtributoObjCusto);
    ag->setContentsMargins(20, 0, 0, 2);
    ag->setVerticalSpacing(1);
    cxRGAtributo = new forms::RadioGroup({"Atributo 1", "Atributo 2", "Atributo 3"}, 1, PnlAtributoObjCusto);
    cxRGAtributo->setObjectName("cxRGAtributo");
    ag->addWidget(cxRGAtributo, 0, 0, 3, 1);
    // Object names mix two styles: for n = 0 the loop makes PnlAtributo1 and CBQuebraAtributo1,
    // but EditAtributoUm, b_PesquisaAtributoUm and lbDescricaoAtributoUm. Code or style sheets
    // that look controls up by name depend on both.
    static const char* const levels[] = {"Um", "Dois", "Tres"};
    for (int n = 0; n < 3; ++n) {
        PnlAtributoN[n] = new QWidget(PnlAtributoObjCusto);
        PnlAtributoN[n]->setObjectName(QString("PnlAtributo%1").arg(n + 1));
        auto* row = new QHBoxLayout(PnlAtributoN[n]);
        row->setContentsMargins(0, 0, 0, 0);
        EditAtributo[n] = numberField(qPrintable(QString("EditAtributo%1").arg(levels[n])), PnlAtributoN[n]);
        EditAtributo[n]->setFixedWidth(70);
        b_PesquisaAtributo[n] =
            searchButton(qPrintable(QString("b_PesquisaAtributo%1").arg(levels[n])), PnlAtributoN[n]);
        lbDescricaoAtributo[n] = new QLabel("<Todos>", PnlAtributoN[n]);
        lbDescricaoAtributo[n]->setObjectName(QString("lbDescricaoAtributo%1").arg(levels[n]));
        // Plain text shows the angle brackets of the initial text literally, and does the same for
        // a description that happens to contain markup characters.
        lbDescricaoAtributo[n]->setTextFormat(Qt::PlainText);
        lbDescricaoAtributo[n]->setMinimumWidth(200);
        CBQuebraAtributo[n] = checkBox(qPrintable(QString("CBQuebraAtributo%1").arg(n + 1)), "Quebra", PnlAtributoN[n]);
        row->addWidget(EditAtributo[n]);
        row->addWidget(b_PesquisaAtributo[n]);
        row->addWidget(lbDescricaoAtributo[n], 1);
        row->addWidget(CBQuebraAtributo[n]);
        ag->addWidget(PnlAtributoN[n], n, 1);
    }
    ag->setColumnStretch(1, 1);
    v->addWidget(PnlAtributoObjCusto);
    // Collects leftover height at the bottom, so the visible panels stay stacked from the top.
    v->addStretch(1);
}

void TF_RelRazaoContabil::setTabOrder()
{
    // Radio groups are entered through their first button. The search buttons are left out because
    // they take no focus, and controls that are hidden or disabled are skipped by Qt when the user
    // tabs.
    const QList<QWidget*> order = {
        DBLookupComboBox1, AdrockDateTimeEdit1, AdrockDateTimeEdit2, MemoFilial, AdrockRadioGroup1->button(0), NumEdit1,
        NumEdit7, NumEdit2, NumEdit10, ChkBxIncluirObjetosFilhosEspecie, ComboBox1, NumEdit5, NumEdit11, Edit1, Edit2,
        CheckBox7, CheckBox8, MemoDescContraPartida,
        // GroupBox1, in the order of Panel2's table
        CheckBox9, CheckBox1, CheckBox2, NumEdit4, NumEdit12, CheckBox4, NumEdit3, NumEdit8,
        ChkBxIncluirObjetosFilhosOpcoesImpressao, CheckBox3, ComboBox2, NumEdit6, NumEdit9, CheckBox5,
        ARdGOrdenacao->button(0), CheckBox6, CBAtributo, cxRGAtributo->button(0), EditAtributo[0], CBQuebraAtributo[0],
        EditAtributo[1], CBQuebraAtributo[1], EditAtributo[2], CBQuebraAtributo[2]};
    // Qt needs the pairs chained in sequence, a to b and then b to c, or earlier links are broken.
    // The QWidget:: prefix is required because this method hides the static function of the same
    // name.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace ledger
