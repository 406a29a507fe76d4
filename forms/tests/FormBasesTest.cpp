// The window bases on real windows (offscreen): the click guard, Enter and Esc, the languages.

#include "forms/TF_Print_Form5.h"
#include "forms/TF_Single_Form5.h"
#include "forms/TNumEdit.h"
#include "frame/Failure.h"
#include "frame/LanguageDispatcher.h"
#include "frame/testing/RecordingModalUi.h"
#include "server/testing/QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace forms;

namespace {

// Drives the base windows with real clicks and keys and checks what they do around a window's own
// action. Keys and focus need an active window, so the tests that use them first show one through
// this helper and wait for it. ReportWindow stands for a working report: its preview action counts
// its runs, notes the last committed value and can click itself again or fail on request. The
// tests set those switches, click or type, and then read the counters, the focus and the messages.
void activate(QWidget& w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// A report window whose preview action can click its own button again while it runs.
class ReportWindow : public TF_Print_Form5
{
public:
    ReportWindow()
    {
        // The fields are created in the order Enter is to follow, since the tab order follows
        // creation.
        auto* layout = new QVBoxLayout(client);
        first = new TNumEdit(client);
        second = new QLineEdit(client);
        notes = new QPlainTextEdit(client);
        grid = new QTableView(client);
        // setModel does not take ownership, so the grid is made the parent to free the model.
        auto* model = new QStandardItemModel(2, 3, grid);
        grid->setModel(model);
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, notes, grid}) layout->addWidget(w);
        // The typed value counts only once the field is left, which lets a test see whether that
        // happened before the action.
        connect(first, &TNumEdit::exited, this, [this] { committed = first->value(); });
    }
    void B_VisualizaClick(QObject* sender) override
    {
        TF_Print_Form5::B_VisualizaClick(sender);
        ++runs;
        seenAtStart = committed;
        // This runs inside the first click. If it were not refused it would get here again and
        // again, as clickAgain stays true.
        if (clickAgain) B_Visualiza->click(); // a click that arrives while this one runs
        // Thrown after the count, so a failed run is counted too.
        if (fail) throw frame::Failure("Data Inicial ou Data Final Inválida!");
    }
    TNumEdit* first;
    QLineEdit* second;
    QPlainTextEdit* notes;
    QTableView* grid;
    int runs = 0;
    // seenAtStart begins at -1 to tell an action that never ran from one that saw the initial 0.
    double committed = 0, seenAtStart = -1;
    bool clickAgain = false, fail = false;
};

TEST(FormBases, TheGuardRefusesASecondClickAndRecoversAfterAFailure)
{
    frame::testing::RecordingModalUi ui;
    ReportWindow w;
    activate(w);
    w.clickAgain = true;
    w.B_Visualiza->click();
    EXPECT_EQ(w.runs, 1); // the second click ended silently
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_FALSE(w.BotaoClicado);

    w.clickAgain = false;
    w.fail = true;
    w.B_Visualiza->click();
    EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8("Data Inicial ou Data Final Inválida!")});
    EXPECT_FALSE(w.BotaoClicado);
    w.fail = false;
    w.B_Visualiza->click();
    // One run from the first click, one that failed and this one; the refused click is not
    // counted.
    EXPECT_EQ(w.runs, 3); // usable again
}

TEST(FormBases, TheFocusLeavesBeforeTheActionSoTypedValuesCount)
{
    frame::testing::RecordingModalUi ui;
    ReportWindow w;
    activate(w);
    w.first->setFocus();
    QTest::keyClicks(w.first, "42");
    // click() does not move the focus by itself, so the window has to take it from the field. Then
    // exited stores 42 before the action reads it; otherwise it would see 0.
    w.B_Visualiza->click();
    EXPECT_DOUBLE_EQ(w.seenAtStart, 42);
}

TEST(FormBases, EnterMovesOnExceptInTextsAndGrids)
{
    ReportWindow w;
    activate(w);
    w.first->setFocus();
    QTest::keyClick(w.first, Qt::Key_Return);
    EXPECT_TRUE(w.second->hasFocus());
    w.notes->setFocus();
    QTest::keyClicks(w.notes, "a");
    QTest::keyClick(w.notes, Qt::Key_Return);
    QTest::keyClicks(w.notes, "b");
    EXPECT_EQ(w.notes->toPlainText(), "a\nb");
    w.grid->setFocus();
    // The last cell of the 2 by 3 grid, where Enter must neither leave the grid nor change the
    // row.
    w.grid->setCurrentIndex(w.grid->model()->index(1, 2));
    QTest::keyClick(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.grid->currentIndex().column(), 0); // from the last column to the first
    EXPECT_EQ(w.grid->currentIndex().row(), 1);
}

TEST(FormBases, EscClosesAPlainWorkingWindowButNotAReportWindow)
{
    TF_Single_Form5 single;
    activate(single);
    QTest::keyClick(&single, Qt::Key_Escape);
    EXPECT_FALSE(single.isVisible());

    ReportWindow report;
    activate(report);
    // Sent to a field inside the window, as when the user presses Esc while typing.
    QTest::keyClick(report.second, Qt::Key_Escape);
    EXPECT_TRUE(report.isVisible());
}

TEST(FormBases, TheToolBarSpeaksTheActiveLanguage)
{
    frame::LanguageDispatcher languages;
    TF_Print_Form5 w;
    // The language changes after the window is built, so texts already on screen have to be
    // replaced.
    languages.setActiveLanguage(3);
    EXPECT_EQ(w.B_Visualiza->text(), "&View");
    EXPECT_EQ(w.B_Imprime->text(), "&Print");
    EXPECT_EQ(w.B_Sair->text(), "Ex&it");
    EXPECT_EQ(w.B_Exportar->text(), "E&xportar"); // no entry: Portuguese in every language
    EXPECT_EQ(w.windowTitle(), "Report");
    // Message titles and button captions are asked for without a window, yet follow the same
    // active language.
    EXPECT_EQ(frame::ModalUi::title(frame::ModalUi::Icon::Warning), "Warning");
    languages.setActiveLanguage(2);
    EXPECT_EQ(w.B_Visualiza->text(), "&Ver");
    EXPECT_EQ(w.B_Sair->toolTip(), "Cierre la ventana");
    EXPECT_EQ(frame::ModalUi::title(frame::ModalUi::Icon::Warning), "Advertencia");
    EXPECT_EQ(frame::ModalUi::buttonCaption(frame::ModalUi::Button::Yes), QString::fromUtf8("&Sí"));
    // Shows that the Portuguese captions come back, and leaves that language active at the end.
    languages.setActiveLanguage(1);
    EXPECT_EQ(w.B_Visualiza->text(), "&Visualiza");
}

} // namespace
