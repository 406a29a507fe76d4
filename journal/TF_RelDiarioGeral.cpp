// The journal window's controls and their arrangement.

#include "journal/TF_RelDiarioGeral.h"

#include "db/Database.h"
#include "forms/MaskedDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace journal {

// Builds the journal window in a fixed order: the controls are created and laid out, their signals
// are connected, and the tab chain is set last, since both later steps use pointers that the first
// one fills. The window holds the journal book itself, and its two query references point into
// that book's data. Nothing is loaded here: the company list, the dates and the branch box stay
// empty until the window is shown. The global pointer names one window at a time and is cleared
// when that window is destroyed.
TF_RelDiarioGeral* F_RelDiarioGeral = nullptr;

namespace {

// The captions hold accented letters as UTF-8 bytes, hence the explicit conversion here and in
// checkBox. Right alignment is the default because a label normally stands to the left of its
// field.
QLabel* label(const char* name, const char* text, QWidget* parent,
              Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(name);
    l->setAlignment(alignment);
    return l;
}

QCheckBox* checkBox(const char* name, const char* caption, QWidget* parent, bool checked = false)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(name);
    c->setChecked(checked);
    return c;
}

// "###" is a placeholder until showBookCounters writes the real number. The minimum width keeps a
// short number from drawing the neighbouring controls together.
QLabel* boldValue(const char* name, QWidget* parent)
{
    QLabel* l = label(name, "###", parent, Qt::AlignLeft | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setMinimumWidth(50);
    return l;
}

} // namespace

// Q_Empresa and Q_Filial bind to members of book, so book must stay declared before them in the
// class: members are initialised in declaration order, whatever the order of this list.
TF_RelDiarioGeral::TF_RelDiarioGeral(QWidget* owner)
    : TF_Print_Form5(owner), book(db::Database::byAlias("Data_Base")), Q_Empresa(book.data.Q_Empresa),
      Q_Filial(book.data.Q_Filial)
{
    setObjectName("F_RelDiarioGeral");
    setWindowTitle(QString::fromUtf8("Diário Geral"));
    B_Exportar->setVisible(true);
    buildControls();
    connectHandlers();
    // This is the class's own method without arguments, which hides the static QWidget function of
    // the same name.
    setTabOrder();
    setFixedSize(522, 377);
}

TF_RelDiarioGeral::~TF_RelDiarioGeral()
{
    // A newer window may have taken the pointer over; closing an older one must not clear it.
    if (F_RelDiarioGeral == this) F_RelDiarioGeral = nullptr;
}

void TF_RelDiarioGeral::buildControls()
{
    auto* v = new QVBoxLayout(client);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(8);

    auto* top = new QWidget(client);
    auto* g = new QGridLayout(top);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    // Fields span columns 1 and 2, and column 2 takes the spare width, so the captions in column 0
    // stay narrow.
    g->setColumnStretch(2, 1);
    v->addWidget(top);

    Label1 = label("Label1", "Empresa", top);
    DBLookupComboBox1 = new QComboBox(top);
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    DBLookupComboBox1->setFixedWidth(356);
    g->addWidget(Label1, 0, 0);
    g->addWidget(DBLookupComboBox1, 0, 1, 1, 2, Qt::AlignLeft);

    Label21 = label("Label21", "Período", top);
    auto* period = new QWidget(top);
    auto* ph = new QHBoxLayout(period);
    ph->setContentsMargins(0, 0, 0, 0);
    // Both dates start empty. FormShow fills in today only when both masks are still empty, so a
    // period the user typed survives a second showing.
    AdrockDateTimeEdit1 = new forms::MaskedDateEdit(period);
    AdrockDateTimeEdit1->setObjectName("AdrockDateTimeEdit1");
    AdrockDateTimeEdit2 = new forms::MaskedDateEdit(period);
    AdrockDateTimeEdit2->setObjectName("AdrockDateTimeEdit2");
    ph->addWidget(AdrockDateTimeEdit1);
    ph->addWidget(label("LabelA", "a", period));
    ph->addWidget(AdrockDateTimeEdit2);
    ph->addStretch(1);
    g->addWidget(Label21, 1, 0);
    g->addWidget(period, 1, 1, 1, 2);

    Label2 = label("Label2", "Filial", top, Qt::AlignRight | Qt::AlignTop);
    auto* branches = new QWidget(top);
    auto* bh = new QHBoxLayout(branches);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->setSpacing(2);
    MemoFilial = new QPlainTextEdit(branches);
    MemoFilial->setObjectName("MemoFilial");
    MemoFilial->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoFilial->setFixedSize(73, 59);
    // Without this, Tab would insert a tab character into the list of branch codes and the
    // keyboard could not leave the box.
    MemoFilial->setTabChangesFocus(true);
    b_filial = new QToolButton(branches);
    b_filial->setObjectName("b_filial");
    b_filial->setIcon(QIcon(":/livros/icons/pesquisa.svg"));
    b_filial->setAutoRaise(true);
    b_filial->setFixedSize(22, 22);
    // The F3 named here is caught in eventFilter while the branch box has the focus, and it clicks
    // this button only if it is enabled.
    b_filial->setToolTip(QString::fromUtf8("Pesquisar filiais (F3)"));
    bh->addWidget(MemoFilial);
    bh->addWidget(b_filial, 0, Qt::AlignTop);
    bh->addStretch(1);
    g->addWidget(Label2, 2, 0);
    g->addWidget(branches, 2, 1, 1, 2);

    GroupBox1 = new QGroupBox(QString::fromUtf8("Opções de Impressão"), client);
    GroupBox1->setObjectName("GroupBox1");
    QFont bold = GroupBox1->font();
    bold.setBold(true);
    // Children inherit this bold font, which is why the controls inside get their own fonts
    // further down.
    GroupBox1->setFont(bold);
    v->addWidget(GroupBox1);
    v->addStretch(1);
    auto* o = new QVBoxLayout(GroupBox1);
    o->setContentsMargins(12, 4, 12, 8);
    o->setSpacing(4);
    // Starts unchecked, which is why the five numbering controls below are hidden at the end;
    // CheckBox5Click shows them again and reads the counters.
    CheckBox5 = checkBox("CheckBox5", "Utilizar numeração automática", GroupBox1);
    auto* numbering = new QWidget(GroupBox1);
    auto* nh = new QHBoxLayout(numbering);
    nh->setContentsMargins(20, 0, 0, 0);
    Label9 = label("Label9", "No. Livro:", numbering);
    Label8 = boldValue("Label8", numbering);
    Label10 = label("Label10", "Página inicial:", numbering);
    Label11 = boldValue("Label11", numbering);
    CheckBox6 = checkBox("CheckBox6", "Gravar numeração ", numbering);
    QFont italic = CheckBox6->font();
    italic.setItalic(true);
    CheckBox6->setFont(italic);
    nh->addWidget(Label9);
    nh->addWidget(Label8);
    nh->addWidget(Label10);
    nh->addWidget(Label11);
    nh->addWidget(CheckBox6);
    nh->addStretch(1);
    CheckBox1 = checkBox("CheckBox1", "Imprime Objeto de Custo", GroupBox1, true);
    CheckBox2 = checkBox("CheckBox2", "Imprime Código Analítico", GroupBox1, true);
    o->addWidget(CheckBox5);
    o->addWidget(numbering);
    o->addWidget(CheckBox1);
    o->addWidget(CheckBox2);
    // the group box's own font is bold; its controls are not
    QFont plain = bold;
    // Clearing bold explicitly makes it an attribute of each control's own font, which then wins
    // over the group box's. Label8 and Label11 are left out of the loop because their numbers are
    // meant to stay bold.
    plain.setBold(false);
    for (QWidget* w : {static_cast<QWidget*>(CheckBox5), static_cast<QWidget*>(Label9), static_cast<QWidget*>(Label10),
                       static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(CheckBox2)})
        w->setFont(plain);
    // The italic font was copied from a control that had already inherited bold, so bold is taken
    // off and the font set again.
    italic.setBold(false);
    CheckBox6->setFont(italic);

    // the numbering details show with "Utilizar numeração automática"
    for (QWidget* w : {static_cast<QWidget*>(Label8), static_cast<QWidget*>(Label9), static_cast<QWidget*>(Label10),
                       static_cast<QWidget*>(Label11), static_cast<QWidget*>(CheckBox6)})
        w->hide();
}

void TF_RelDiarioGeral::setTabOrder()
{
    const QList<QWidget*> order = {DBLookupComboBox1, AdrockDateTimeEdit1, AdrockDateTimeEdit2, MemoFilial, b_filial,
                                   CheckBox5,         CheckBox6,           CheckBox1,           CheckBox2};
    // Each call links one neighbouring pair, so nine controls take eight calls, starting at index
    // 1. The order follows the screen from top to bottom. The QWidget qualifier is required
    // because the method being defined hides the static one.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace journal
