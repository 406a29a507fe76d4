#pragma once

#include "db/Query.h"
#include "frame/TaggedValue.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

namespace forms {
class ToolBarStrip;
class QueryModel;
} // namespace forms

namespace lookup {

enum class pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The module's search dialog. A caller hands it a SELECT and a few numbers; the window lists
// the rows, lets the user narrow them with a word search on one of the statement's own columns
// (the searched value always bound, never written into the statement) and sort them by a
// column title, and gives back one column of the row the user confirms, or NULL.
class TF_PesquisaGlobal5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    frame::TaggedValue Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                            const QString& OrderField);

    // The comparison part of a search condition for an item of ComboBox2, on the bound value
    // :PESQUISA, and the value to bind for a typed text.
    static QString Predicado(const QString& operador, const QString& valor);
    static QString boundValue(const QString& operador, const QString& valor);

    static const QStringList& comparisons();
    static constexpr const char* whereMarker = "/* Clausula WHERE */";
    static constexpr const char* orderMarker = "/* Clausula ORDER BY */";

    // actions
    void B_OKClick();
    void B_CancelaClick();
    // The word search; `fromText` when started by Enter in the text.
    void Localizar(bool fromText = false);
    // The list filtered by the search's text and options (none confirmed).
    void applySearch();
    void sortBy(int column);

    forms::ToolBarStrip* Panel_ToolBar = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Localizar1 = nullptr;
    db::Query Query;
    QStringList lines; // the statement as the window holds it
    int tag = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void reopen();
    void hideRowid();
    void fitColumns();

    forms::QueryModel* m_model = nullptr;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

// The module-wide search dialog; created here when the module's start-up has not made it.
TF_PesquisaGlobal5& searchDialog();

} // namespace lookup
