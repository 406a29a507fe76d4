// The preview window driven by keys on a real window (offscreen).

#include "forms/ChosenPrinter.h"
#include "forms/TF_Preview.h"
#include "forms/TNumEdit.h"
#include "frame/LanguageDispatcher.h"
#include "frame/testing/Pictures.h"
#include "frame/testing/RecordingModalUi.h"
#include "frame/testing/X11Keys.h"
#include "report/PageCache.h"
#include "report/PageViewer.h"
#include "report/Producer.h"
#include "report/testing/SampleReport.h"
#include "server/testing/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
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

// After a click on the page the focus is the page's: Page Down and the wheel go on to the next
// page there too, not only from the page field.
TEST_F(PreviewTest, PageDownAndTheWheelTurnThePageWhereverTheFocusIs)
{
    preview.AdrockComboBox1->setCurrentText("150%");
    preview.AdrockComboBox1Change();
    QTest::mouseClick(preview.ppViewer1->viewport(), Qt::LeftButton);
    ASSERT_TRUE(preview.ppViewer1->hasFocus());
    vertical()->setValue(vertical()->maximum());
    frame::testing::x11Key(preview.ppViewer1, Qt::Key_PageDown);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 2);
    EXPECT_EQ(vertical()->value(), 0);
    vertical()->setValue(vertical()->maximum());
    const QPoint middle = preview.ppViewer1->viewport()->rect().center();
    QWheelEvent down(middle, preview.ppViewer1->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview.ppViewer1->viewport(), &down);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 3);
}

// The window's short cuts work from its fields as X11 sends them: Ctrl+Z goes to the zoom list
// from the page field and from the search field, whose own undo would take it.
TEST_F(PreviewTest, TheWindowsShortCutsWorkFromEveryField)
{
    for (QWidget* field : std::initializer_list<QWidget*>{preview.NumEdit1, preview.searchText}) {
        field->setFocus();
        frame::testing::x11Key(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(preview.AdrockComboBox1->hasFocus()) << field->metaObject()->className();
        frame::testing::x11Key(preview.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(preview.NumEdit1->hasFocus());
    }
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

TEST_F(PreviewTest, CtrlFSearchesAndF3FindsTheNextMatchOnThePageFirst)
{
    const auto shownMatch = [this] {
        const report::Page& page = preview.ppViewer1->cache()->page(preview.ppViewer1->absolutePageNo() - 1);
        const int match = preview.ppViewer1->currentMatch();
        return match < 0 ? QString() : page.text(page.textOps[size_t(match)]);
    };
    QTest::keyClick(&preview, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(preview.searchText->hasFocus());
    QTest::keyClicks(preview.searchText, "Nº 10"); // item 10 on page 1, items 100 to 109 on page 2
    QTest::keyClick(preview.searchText, Qt::Key_Return);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 1); // the match on the page shown comes first
    EXPECT_TRUE(shownMatch().contains(QString::fromUtf8("nº 10 "))) << shownMatch().toStdString();
    QStringList onPage2;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(&preview, Qt::Key_F3);
        EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 2);
        onPage2 << shownMatch();
    }
    onPage2.removeDuplicates();
    EXPECT_EQ(onPage2.size(), 10); // each match of the page in turn, down the page
    EXPECT_TRUE(onPage2.first().contains(QString::fromUtf8("nº 100"))) << onPage2.first().toStdString();
    QTest::keyClick(&preview, Qt::Key_F3); // past the last match: back to the first
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 1);

    // a match low on a page larger than the window is scrolled into view
    preview.ppViewer1->setZoomPercentage(300);
    preview.searchText->setText(QString::fromUtf8("nº 250 —"));
    QTest::keyClick(&preview, Qt::Key_F3);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 4);
    EXPECT_GT(vertical()->value(), 0);
    QTest::keyClick(&preview, Qt::Key_F3); // the only match: it stays
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 4);
    preview.searchText->setText("nada assim");
    QTest::keyClick(&preview, Qt::Key_F3);
    EXPECT_EQ(preview.L_Status->text(), QString::fromUtf8("\"nada assim\" não encontrado"));
    EXPECT_EQ(preview.thumbnails->model()->rowCount(), 5);
}

// In an English or Spanish session the preview's own tool bar follows the session, as the
// report windows' tool bars do.
TEST(PreviewInEnglish, TheToolBarFollowsTheSession)
{
    frame::testing::RecordingModalUi ui;
    frame::LanguageDispatcher language;
    language.setActiveLanguage(3);
    report::testing::SampleReport sample{400};
    TF_Preview preview;
    preview.setReport(sample.report);
    preview.show();
    QApplication::processEvents();
    EXPECT_EQ(preview.B_Sair->text(), "Ex&it");
    EXPECT_EQ(preview.B_Imprime->text(), "&Print");
    EXPECT_EQ(preview.AdrockComboBox1->itemText(0), "Page Width");
    EXPECT_EQ(preview.L_Status->text(), "Page 1 of 5");
    EXPECT_EQ(preview.searchText->placeholderText(), "Text to find (Ctrl+F)");
    preview.searchText->setText(QString::fromUtf8("nº 10"));
    QTest::keyClick(preview.searchText, Qt::Key_Return);
    frame::testing::keepPicture(preview, "visualizacao-en");
    // F3 from match to match down the page, at a larger zoom
    preview.ppViewer1->setZoomPercentage(150);
    preview.searchText->setText(QString::fromUtf8("nº 4"));
    for (int i = 0; i < 4; ++i) QTest::keyClick(&preview, Qt::Key_F3);
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 1);
    frame::testing::keepPicture(preview, "busca-na-pagina");
    preview.close();
    language.setActiveLanguage(1);
}

// A print to a PDF file goes through the module's writer: whole, in the dialog's page range, and
// a cancelled one leaves the file that was there as it was.
TEST(PrintToAFile, WholeInItsRangeOrNotAtAll)
{
    report::testing::SampleReport sample{400}; // five pages
    QTemporaryDir dir;
    const QString path = dir.filePath("livro.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(forms::printsToFile(printer));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    report::Producer whole;
    EXPECT_EQ(forms::printOnChosen(sample.report, printer, whole), 5);
    QProcess info;
    info.start("pdfinfo", {path});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_TRUE(info.readAllStandardOutput().contains("Pages:           2"));

    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray yesterday = before.readAll();
    before.close();
    report::Producer cancelled;
    int pages = 0;
    cancelled.progress = [&](int p) { pages = p; };
    cancelled.cancel = [&] { return pages >= 3; };
    printer.setPrintRange(QPrinter::AllPages);
    forms::printOnChosen(sample.report, printer, cancelled);
    EXPECT_TRUE(cancelled.cancelled());
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), yesterday);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
}

// A page asked for (Ctrl+G) before it is produced is shown once it is; a page past the end of
// the book, once the production ends, as the last one, and the status says so.
TEST(PreviewWhileProducing, APageAskedForBeforeItExistsIsShownWhenItComes)
{
    frame::testing::RecordingModalUi ui;
    report::testing::SampleReport sample{4000}; // fifty pages
    for (const int asked : {40, 70}) {
        TF_Preview preview;
        preview.setReport(sample.report);
        // as soon as the first page shows, while the rest is produced
        QObject::connect(preview.ppViewer1->cache(), &report::PageCache::pageAdded, &preview, [&](int count) {
            if (count != 1) return;
            EXPECT_TRUE(preview.producing());
            frame::testing::x11Key(preview.NumEdit1, Qt::Key_G, Qt::ControlModifier);
            frame::testing::x11Keys(preview.NumEdit1, QString::number(asked));
            frame::testing::x11Key(preview.NumEdit1, Qt::Key_Return);
        });
        preview.show();
        QApplication::processEvents();
        ASSERT_FALSE(preview.producing());
        const int pages = preview.ppViewer1->pageCount();
        ASSERT_GT(pages, 40);
        ASSERT_LT(pages, 70);
        EXPECT_EQ(preview.ppViewer1->absolutePageNo(), std::min(asked, pages));
        if (asked > pages)
            EXPECT_TRUE(preview.L_Status->text().contains(QString::fromUtf8("a página 70 não existe")))
                << preview.L_Status->text().toStdString();
        preview.close();
    }
}

} // namespace
