// The preview window driven by keys on a real window (offscreen).

#include "forms/TF_Preview.h"
#include "forms/TNumEdit.h"
#include "frame/testing/Pictures.h"
#include "frame/testing/RecordingModalUi.h"
#include "report/PageViewer.h"
#include "report/testing/SampleReport.h"
#include "server/testing/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using forms::TF_Preview;

namespace {

class PreviewTest : public ::testing::Test
{
protected:
    frame::testing::RecordingModalUi ui;
    report::testing::SampleReport sample{400}; // five pages
    TF_Preview preview;
    int productions = 0;

    void SetUp() override
    {
        sample.report.beforePrint = [this] { ++productions; };
        preview.setReport(sample.report);
        preview.show();
        preview.activateWindow();
        QApplication::setActiveWindow(&preview);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
        QApplication::processEvents();
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(preview.NumEdit1, Qt::Key(k), m); }
    QScrollBar* vertical() { return preview.ppViewer1->verticalScrollBar(); }
};

TEST_F(PreviewTest, ProducesOnceOnTheFirstEntryOfThePageField)
{
    EXPECT_TRUE(preview.NumEdit1->hasFocus());
    EXPECT_TRUE(preview.Executed);
    EXPECT_EQ(productions, 1);
    EXPECT_EQ(preview.ppViewer1->pageCount(), 5);
    EXPECT_EQ(preview.L_Status->text(), QString::fromUtf8("Página 1 de 5"));
    preview.AdrockComboBox1->setFocus();
    preview.NumEdit1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(productions, 1);
    // a picture of the window for a person to look at
    frame::testing::keepPicture(preview, "visualizacao-exemplo");
}

TEST_F(PreviewTest, ClosingWhileProducingStopsTheProduction)
{
    report::testing::SampleReport big(8000); // about a hundred pages
    TF_Preview p;
    p.setReport(big.report);
    int pagesWhenClosed = -1;
    // the user closes the window with the first pages on screen (Esc, "Sair" and the close box
    // all end in done())
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (pagesWhenClosed >= 0 || p.ppViewer1->pageCount() < 2) return;
        pagesWhenClosed = p.ppViewer1->pageCount();
        p.reject();
    });
    user.start(0);
    p.show();
    QApplication::processEvents();
    EXPECT_FALSE(p.producing());
    EXPECT_GE(pagesWhenClosed, 2);
    EXPECT_LT(p.ppViewer1->pageCount(), pagesWhenClosed + 3) << "the production stopped at once";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PreviewTest, TypedPageAndEnter)
{
    QSignalSpy beeps(preview.NumEdit1, &forms::TNumEdit::beeped);
    preview.NumEdit1->selectAll();
    key(Qt::Key_3);
    key(Qt::Key_Return);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 3);
    EXPECT_EQ(beeps.count(), 1);
    preview.SpeedButton6->click();
    EXPECT_EQ(preview.NumEdit1->value(), 5); // the field follows every page change
}

TEST_F(PreviewTest, PageKeysScrollThenTurnPages)
{
    preview.AdrockComboBox1->setCurrentText("150%");
    preview.AdrockComboBox1Change();
    ASSERT_GT(vertical()->maximum(), 0);
    preview.ppViewer1->gotoPage(2);
    vertical()->setValue(vertical()->maximum());
    key(Qt::Key_PageDown);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 3);
    EXPECT_EQ(vertical()->value(), 0);
    key(Qt::Key_PageUp);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 2);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
    key(Qt::Key_PageUp); // not at the top: scrolls ten steps up
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 2);
    EXPECT_EQ(vertical()->value(), vertical()->maximum() - 10 * vertical()->singleStep());
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 5);
    vertical()->setValue(0);
    key(Qt::Key_End);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 5);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 1);
}

TEST_F(PreviewTest, PageDownShowsWhatWasBelowTheScreen)
{
    preview.AdrockComboBox1->setCurrentText("150%");
    preview.AdrockComboBox1Change();
    const int screen = preview.ppViewer1->viewport()->height();
    ASSERT_GT(vertical()->maximum(), screen);
    key(Qt::Key_PageDown);
    EXPECT_GT(vertical()->value(), screen * 9 / 10);
    EXPECT_LE(vertical()->value(), screen);
}

TEST_F(PreviewTest, ZoomWholePageCentresThePageAndReturnsTheFocusToThePageField)
{
    preview.resize(1400, 700); // a wide window: the whole page is narrower than the viewer
    QApplication::processEvents();
    preview.AdrockComboBox1->setFocus();
    preview.AdrockComboBox1->setCurrentIndex(1);
    preview.AdrockComboBox1Change();
    EXPECT_EQ(preview.ppViewer1->zoomSetting(), report::PageViewer::ZoomSetting::WholePage);
    EXPECT_EQ(vertical()->maximum(), 0);
    EXPECT_TRUE(preview.NumEdit1->hasFocus());
    // the paper (window colour) as far from the left edge as from the right one, on the middle row
    const QImage shot = preview.ppViewer1->viewport()->grab().toImage();
    const QRgb paper = preview.ppViewer1->palette().color(QPalette::Base).rgb();
    const int row = shot.height() / 2;
    int left = 0, right = shot.width() - 1;
    while (left < shot.width() && shot.pixel(left, row) != paper) ++left;
    while (right > 0 && shot.pixel(right, row) != paper) --right;
    ASSERT_LT(left, right);
    EXPECT_GT(left, 60);
    EXPECT_NEAR(left, shot.width() - 1 - right, 4);
}

TEST_F(PreviewTest, CtrlPPrintsAndEscCloses)
{
    int printed = 0;
    preview.printHook = [&](report::Report&, QPrinter&) { ++printed; };
    QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(ui.printDialogs, 1);
    EXPECT_EQ(printed, 1);
    ui.printAnswer = false; // the printer dialog cancelled: nothing printed
    QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, 1);
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(PreviewTest, CtrlFSearchesAndF3FindsTheNextMatch)
{
    QTest::keyClick(&preview, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(preview.searchText->hasFocus());
    QTest::keyClicks(preview.searchText, "Nº 10"); // item 10 on page 1, items 100 to 109 on page 2
    QTest::keyClick(preview.searchText, Qt::Key_Return);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 2);
    QTest::keyClick(&preview, Qt::Key_F3); // past the last match: back to the first
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 1);
    preview.searchText->setText("nº 250 —");
    QTest::keyClick(&preview, Qt::Key_F3);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 4);
    QTest::keyClick(&preview, Qt::Key_F3); // the only match: it stays
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 4);
    preview.searchText->setText("nada assim");
    QTest::keyClick(&preview, Qt::Key_F3);
    EXPECT_EQ(preview.L_Status->text(), QString::fromUtf8("\"nada assim\" não encontrado"));
    EXPECT_EQ(preview.thumbnails->model()->rowCount(), 5);
}

} // namespace
