#pragma once

#include "report/PageCache.h"

#include <QDialog>
#include <exception>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QToolButton;
class QTreeWidget;
class QPrinter;

namespace db {
class Database;
}
namespace report {
class PageViewer;
class Report;
} // namespace report

namespace forms {

class TNumEdit;

// The preview window: shows a produced report one page at a time, with page navigation, zoom,
// printing, and the aids a long book needs (an outline of its groups, page thumbnails, a text
// search). It produces the report on the first entry of its page field after each showing,
// and shows the first pages while the rest is still being produced.
class TF_Preview : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Connects the viewer to the report and shows the window modally; returns when it closes.
    // A failure of the production closes the window and is thrown from here.
    int Execute(report::Report& report);
    // Connects without showing (the window is then shown by whoever calls).
    void setReport(report::Report& report);

    bool Executed = false;
    // The pages of the last print made from this window: what the book consumed. A second print
    // repeats the same pages and consumes no more.
    int printedPages() const { return m_printedPages; }

    // The connection whose statements the pages may wait for (the rest of a book's rows, sorted
    // while the first pages show): meanwhile the window's events go through, and closing the
    // window stops the statement.
    db::Database* database = nullptr;

    // Where printing goes; by default a printer chosen in the printer dialog.
    std::function<void(report::Report&, QPrinter&)> printHook;

    report::PageViewer* ppViewer1 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    QLabel* L_Status = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTreeWidget* outline = nullptr;
    QListView* thumbnails = nullptr;
    QLineEdit* searchText = nullptr;

    // The handlers of the window.
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void AdrockComboBox1Change();
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click() { B_ImprimeClick(); }
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click() { B_SairClick(); }
    void Localizar1Click(); // Ctrl+F: to the search field
    void findNext();        // Enter in the search field, F3

    static QStringList zoomItems(); // in the session's language

    // Whether pages are being produced right now.
    bool producing() const { return m_producing; }

    // Closing, by any way (Esc, "Sair", the window's close box), stops a production still
    // running at its next record, so the window's loop ends at once.
    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int m_printedPages = 0;
    int m_pendingPage = 0; // asked for before it was produced
    void pagesProduced(int count);
    void productionFinished(int count);
    void buildOutline();
    void produce();

    report::Report* m_report = nullptr;
    report::PageCache m_cache;
    std::exception_ptr m_failure; // the production's, for Execute to throw
    bool m_producing = false;
    bool m_showing = false; // inside show(), before a modal loop of the window exists
};

} // namespace forms
