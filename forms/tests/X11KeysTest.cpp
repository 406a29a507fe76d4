// The numeric field and the preview on a real X display (Xvfb), the keys sent by the X server
// itself (xdotool's XTEST): what the offscreen platform cannot show, Delete arriving with its
// "\x7f" and the window's short cuts reached through the fields' own claims.

#include "forms/TF_Preview.h"
#include "forms/TNumEdit.h"
#include "frame/testing/RecordingModalUi.h"
#include "report/PageViewer.h"
#include "report/testing/SampleReport.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using forms::TNumEdit;

namespace {

// Keys typed on the display into a window, as a user types them; waits until they are in.
void typeOnTheDisplay(QWidget& window, const QStringList& keys)
{
    QProcess xdotool;
    xdotool.start("xdotool",
                  QStringList{"windowfocus", "--sync", QString::number(window.winId()), "key", "--delay", "30"} + keys);
    ASSERT_TRUE(xdotool.waitForFinished(10000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

class X11KeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (xvfb-run)";
    }
};

TEST_F(X11KeysTest, DeleteAndCtrlAInANumericFieldAsTheServerSendsThem)
{
    QWidget window;
    auto* field = new TNumEdit(&window);
    (new QVBoxLayout(&window))->addWidget(field);
    field->setDecimals(0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy beeps(field, &TNumEdit::beeped);
    field->setFocus();
    typeOnTheDisplay(window, {"shift"}); // the window takes the display's focus (the field selects its text)
    field->setText("123");
    field->setCursorPosition(1);
    field->deselect();
    typeOnTheDisplay(window, {"Delete"});
    EXPECT_EQ(field->text(), "13");
    typeOnTheDisplay(window, {"ctrl+a", "9", "8"});
    EXPECT_EQ(field->text(), "98"); // Ctrl+A selected the whole text, which the digits replaced
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(X11KeysTest, CtrlZReachesThePreviewsZoomListFromThePageField)
{
    frame::testing::RecordingModalUi ui;
    report::testing::SampleReport sample{400};
    forms::TF_Preview preview;
    preview.setReport(sample.report);
    preview.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QApplication::processEvents();
    preview.NumEdit1->setFocus();
    typeOnTheDisplay(preview, {"ctrl+z"});
    EXPECT_TRUE(preview.AdrockComboBox1->hasFocus());
    typeOnTheDisplay(preview, {"ctrl+g", "3", "Return"});
    EXPECT_EQ(preview.ppViewer1->absolutePageNo(), 3);
    preview.close();
}

} // namespace
