/*
 * Keeps a caller's SELECT as a list of lines with two marker comments, so that searching and
 * sorting each replace only the lines at their own marker. Every change ends in reopen, which
 * hands the lines to Query, opens it and refreshes the grid. The grid's current row moves Query's
 * record, so confirming merely closes the window and Open then reads the result from that record.
 * Open must set tag before the window shows, because focus and searching depend on it. The dialog
 * object outlives a call, so the last typed text carries over to the next one.
 */
#include "lookup/TF_PesquisaGlobal5.h"

#include "forms/QueryModel.h"
#include "forms/ToolBarStrip.h"
#include "frame/FailureDispatcher.h"
#include "frame/ModalUi.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace lookup {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

// Doubling the inner quotes keeps the name a single SQL identifier: A"B becomes "A""B".
QString quoted(const QString& column)
{
    return '"' + QString(column).replace('"', "\"\"") + '"';
}

// Searches from the end because the caller's SQL comes earlier in the list and could contain the
// same marker text. Returns -1 when no line has it.
int lastLineWith(const QStringList& lines, const char* marker)
{
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines[i].contains(QLatin1String(marker))) return i;
    return -1;
}

// Runs an action with the hourglass until the statement is open again.
template <typename F> void busy(F&& action)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        action();
    } catch (...) {
        // Override cursors stack, so a failed action must also undo its own before the exception
        // travels on, or the hourglass would stay.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

} // namespace

// The order matters: Open's DefaultOperator is a 1-based position in this list, so 3 selects
// "Contendo". Predicado and boundValue recognise the first three by their text, so a renamed item
// has to change there too.
const QStringList& TF_PesquisaGlobal5::comparisons()
{
    static const QStringList items{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
    return items;
}

// The result is written into the statement, so only operators from the list get through: "<="
// gives "<= :PESQUISA", and an unknown one falls back to "=".
QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString&)
{
    if (operador == "Iniciado" || operador == "Finalizado" || operador == "Contendo") return "LIKE :PESQUISA";
    if (comparisons().contains(operador)) return operador + " :PESQUISA";
    return "= :PESQUISA";
}

// The wildcards belong to the bound value, not to the SQL: "AB" becomes "AB%", "%AB" or "%AB%" for
// the three LIKE items. An empty text with "Iniciado" binds "%", which matches every value that is
// not NULL.
QString TF_PesquisaGlobal5::boundValue(const QString& operador, const QString& valor)
{
    if (operador == "Iniciado") return valor + "%";
    if (operador == "Finalizado") return "%" + valor;
    if (operador == "Contendo") return "%" + valor + "%";
    return valor;
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : QDialog(parent), Query("Data_Base")
{
    setObjectName("F_PesquisaGlobal5");
    setWindowTitle("Pesquisa ");
    resize(540, 438);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = new forms::ToolBarStrip(this);
    B_OK = Panel_ToolBar->addButton("B_OK", "&OK", QString(), ":/livros/icons/ok.svg");
    B_Cancela = Panel_ToolBar->addButton("B_Cancela", "&Cancela", QString(), ":/livros/icons/cancela.svg");
    Panel_ToolBar->addDivider();
    B_Localiza =
        Panel_ToolBar->addButton("B_Localiza", "&Localizar", "Localiza um registro", ":/livros/icons/localizar.svg");
    // Matches the empty text box at creation; the textChanged handler below switches it from then
    // on.
    B_Localiza->setEnabled(false);
    B_Tabela = Panel_ToolBar->addButton("B_Tabela", "&Tabela", QString(), ":/livros/icons/tabela.svg");
    B_Tabela->setVisible(false);
    layout->addWidget(Panel_ToolBar);

    Panel1 = new QFrame(this);
    Panel1->setFixedHeight(54);
    auto* search = new QHBoxLayout(Panel1);
    search->setContentsMargins(6, 4, 6, 4);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setMinimumWidth(145);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->addItems(comparisons());
    ComboBox2->setSizeAdjustPolicy(QComboBox::AdjustToContents); // "Contendo" whole
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setFixedWidth(196);
    auto* cases = new QVBoxLayout;
    cases->setSpacing(0);
    RadioMaiuscula = new QRadioButton(QString::fromUtf8("&Maiúsculas"), Panel1);
    RadioMinuscula = new QRadioButton(QString::fromUtf8("Mi&núsculas"), Panel1);
    RadioIdentico = new QRadioButton(QString::fromUtf8("&Idêntico"), Panel1);
    RadioMaiuscula->setChecked(true);
    for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        QFont f("Tahoma", 7);
        f.setBold(true);
        r->setFont(f);
        r->installEventFilter(this); // Enter, Esc and F3 as in the rest of the dialog
        cases->addWidget(r);
    }
    search->addWidget(ComboBox1);
    search->addWidget(ComboBox2);
    search->addWidget(Word_Search);
    search->addLayout(cases);
    search->addStretch();
    layout->addWidget(Panel1);

    DBGrid1 = new QTableView(this);
    m_model = new forms::QueryModel(Query, DBGrid1);
    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->setFixedWidth(14);
    DBGrid1->setTabKeyNavigation(true);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    Localizar1 = PopupMenu1->addAction("&Localizar");
    Localizar1->setShortcut(QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    QAction* ok = PopupMenu1->addAction("OK");
    ok->setShortcut(QKeySequence(Qt::Key_Return));
    QAction* cancel = PopupMenu1->addAction("Cancela");
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));

    // Wraps an action so that it runs through the failure dispatcher when the signal fires. The
    // action is captured by copy because the connection outlives this constructor.
    auto guard = [](auto action) { return [action] { frame::FailureDispatcher::guard(action); }; };
    connect(B_OK, &QToolButton::clicked, this, guard([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, guard([this] { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, guard([this] { Localizar(); }));
    connect(Localizar1, &QAction::triggered, this, guard([this] { Localizar(); }));
    connect(ok, &QAction::triggered, this, guard([this] { B_OKClick(); }));
    connect(cancel, &QAction::triggered, this, guard([this] { B_CancelaClick(); }));
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& t) { B_Localiza->setEnabled(!t.isEmpty()); });
    connect(DBGrid1, &QTableView::doubleClicked, this, guard([this] { B_OKClick(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { frame::FailureDispatcher::guard([&] { sortBy(section); }); });
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Rows count from 0 and records from 1, so grid row 0 is record 1. Open relies on
                // this to read the row the user chose.
                if (current.isValid() && Query.isOpen()) Query.setRecNo(current.row() + 1);
            });
    // Filtering at the dialog and at its input widgets catches Enter, Esc and F3 before a widget
    // applies its own meaning to them.
    installEventFilter(this);
    Word_Search->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    ComboBox1->installEventFilter(this);
    ComboBox2->installEventFilter(this);
}

// Made without a parent, so no other window deletes it; later calls reuse the same object.
TF_PesquisaGlobal5& searchDialog()
{
    if (!F_PesquisaGlobal5) F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    return *F_PesquisaGlobal5;
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5()
{
    // Only the registered dialog clears the pointer, so destroying another instance leaves the
    // shared one reachable.
    if (F_PesquisaGlobal5 == this) F_PesquisaGlobal5 = nullptr;
}

frame::TaggedValue TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                            pgStyle Style, const QString& OrderField)
{
    Query.close();
    lines = QStringList{"SELECT * FROM (", SQL, ")", whereMarker, orderMarker};
    if (!OrderField.trimmed().isEmpty()) lines << "ORDER BY " + quoted(OrderField.trimmed());
    reopen();
    if (Style == pgStyle::pgWordSearch) {
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Localizar1->setEnabled(true);
        ComboBox1->clear();
        for (int i = 0; i < Query.fieldCount(); ++i) ComboBox1->addItem(Query.fieldName(i));
        // DefaultField is a 1-based field number, so it is applied while the box still matches the
        // query's fields, before ROWID is taken out.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        // Going backwards keeps the remaining indexes right after a removal.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).compare("ROWID", Qt::CaseInsensitive) == 0) ComboBox1->removeItem(i);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        tag = 1;
        // the text of the last search stays, and so does what it found: the box never stands over
        // a list it did not filter
        if (!Word_Search->text().trimmed().isEmpty()) applySearch();
    } else {
        B_Localiza->setVisible(false);
        Panel1->setVisible(false);
        Localizar1->setEnabled(false);
        tag = 0;
    }
    const int result = frame::ModalUi::instance().execWindow(*this);
    frame::TaggedValue value = frame::TaggedValue::null();
    // ResultField is 1-based too, so 2 reads field(1). Cancelling, an empty list or a number out
    // of range gives NULL. The value has to be taken before the query closes below.
    if (result == QDialog::Accepted && Query.isOpen() && !Query.isEmpty() && ResultField >= 1
        && ResultField <= Query.fieldCount())
        value = frame::TaggedValue::fromValue(Query.field(ResultField - 1).value());
    Query.close();
    m_model->refresh();
    return value;
}

// Selecting the first row comes last, since the refresh comes before it and the new current row
// also positions Query on record 1.
void TF_PesquisaGlobal5::reopen()
{
    Query.setSql(lines);
    Query.open();
    m_model->refresh();
    hideRowid();
    fitColumns();
    if (!Query.isEmpty()) DBGrid1->setCurrentIndex(m_model->index(0, 0));
}

// Every column as wide as what it shows (its caption included), the last one taking the rest.
void TF_PesquisaGlobal5::fitColumns()
{
    QHeaderView* header = DBGrid1->horizontalHeader();
    // Stretching is off while measuring, so the last column is sized by its content too. A content
    // width of 100 becomes 108, and 400 is cut to 360.
    header->setStretchLastSection(false);
    DBGrid1->resizeColumnsToContents();
    for (int c = 0; c < m_model->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, std::min(DBGrid1->columnWidth(c) + 8, 360));
    header->setStretchLastSection(true);
}

void TF_PesquisaGlobal5::hideRowid()
{
    // Also shows the other columns again, since the same grid serves different statements. A
    // hidden ROWID can still be the result field.
    for (int i = 0; i < Query.fieldCount(); ++i)
        DBGrid1->setColumnHidden(i, Query.fieldName(i).compare("ROWID", Qt::CaseInsensitive) == 0);
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Selecting the kept text lets the user overwrite it just by typing.
    if (tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// Does nothing unless the dialog was opened for a word search with a column to search. With no row
// found, the focus moves to the grid only if Enter in the text started the search.
void TF_PesquisaGlobal5::Localizar(bool fromText)
{
    if (tag != 1 || ComboBox1->currentText().isEmpty()) return;
    applySearch();
    const int found = Query.recordCount();
    if (found == 1) return B_OKClick(); // one row: confirmed at once
    if (found >= 2) {
        Query.first();
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
        return; // the user chooses; the focus stays in the text
    }
    if (fromText) DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::applySearch()
{
    if (ComboBox1->currentText().isEmpty()) return;
    busy([&] {
        // the old condition and its marker go; the new ones take their place
        int where = lastLineWith(lines, whereMarker);
        const int order = lastLineWith(lines, orderMarker);
        if (where >= 0 && order > where) lines.erase(lines.begin() + where, lines.begin() + order);
        else where = order;
        const QString column = quoted(ComboBox1->currentText()); // one of the statement's own columns
        QString expression = column, value = Word_Search->text().trimmed();
        // Column and text are folded alike, so "Caixa" is compared as "CAIXA" with Upper(column)
        // and case no longer matters. With the third option both stay as they are.
        if (RadioMaiuscula->isChecked()) expression = "Upper(" + column + ")", value = value.toUpper();
        else if (RadioMinuscula->isChecked()) expression = "Lower(" + column + ")", value = value.toLower();
        const QString comparison = ComboBox2->currentText();
        lines.insert(where, whereMarker);
        lines.insert(where + 1, "WHERE " + expression + " " + Predicado(comparison, value));
        // Bound before reopen, because the statement opened there already refers to :PESQUISA.
        Query.param("PESQUISA").value = boundValue(comparison, value);
        reopen();
    });
}

void TF_PesquisaGlobal5::sortBy(int column)
{
    if (!Query.isOpen() || column < 0 || column >= Query.fieldCount()) return;
    busy([&] {
        const int order = lastLineWith(lines, orderMarker);
        // Only the sort at the end is cut off; a WHERE stands before this marker, so sorting keeps
        // the current filter.
        if (order >= 0) lines.erase(lines.begin() + order, lines.end());
        lines << orderMarker << "ORDER BY " + quoted(Query.fieldName(column));
        reopen();
    });
}

void TF_PesquisaGlobal5::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal5::B_CancelaClick()
{
    reject();
}

// Returning true swallows the key, so the widget it was meant for never sees it.
bool TF_PesquisaGlobal5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && watched == Word_Search) { // PopupMenu2: search, then the grid
        frame::FailureDispatcher::guard([this] { Localizar(true); });
        return true;
    }
    // Enter anywhere but in the search text confirms the current row.
    if (enter) {
        frame::FailureDispatcher::guard([this] { B_OKClick(); });
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        B_CancelaClick();
        return true;
    }
    if (key->key() == Qt::Key_F3) {
        // Without a word search the action is disabled, and F3 is swallowed with no effect.
        if (Localizar1->isEnabled()) frame::FailureDispatcher::guard([this] { Localizar(); });
        return true;
    }
    if (key->key() == Qt::Key_Down && watched == Word_Search && m_model->rowCount() > 0) {
        DBGrid1->setFocus(); // on to the list, on its current row
        return true;
    }
    return false; // the arrow keys move among the letter-case options, as among any radio buttons
}

void TF_PesquisaGlobal5::contextMenuEvent(QContextMenuEvent* e)
{
    PopupMenu1->popup(e->globalPos());
}

} // namespace lookup
