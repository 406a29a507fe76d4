// The numeric field driven by keys and clicks on a real window (offscreen).

#include "forms/TNumEdit.h"
#include "frame/testing/X11Keys.h"
#include "server/testing/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using forms::TNumEdit;

namespace {

class NumEditTest : public ::testing::Test
{
protected:
    QWidget window;
    TNumEdit* field = nullptr;
    TNumEdit* other = nullptr;

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        field = new TNumEdit(&window);
        other = new TNumEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QApplication::processEvents();
    }

    // Sets the text and puts the caret at a position, nothing selected.
    void caret(const QString& text, int position)
    {
        field->setText(text);
        field->setCursorPosition(position);
        field->deselect();
    }
};

TEST_F(NumEditTest, ValueTextAndTheUnfocusedDrawing)
{
    field->setValue(1234.5);
    EXPECT_EQ(field->text(), "1234,50");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(field->shownText(), "1.234,50");
    field->setShowSeparator(false);
    EXPECT_EQ(field->shownText(), "1234,50");
    struct Read
    {
        const char* text;
        double value;
    } reads[] = {{"1.234,56", 1234.56}, {"-0,5", -0.5}, {"12a3", 123}, {"", 0}, {"1,2,3", 1.23}};
    for (const Read& r : reads) {
        field->setText(r.text);
        EXPECT_DOUBLE_EQ(field->value(), r.value) << r.text;
    }
}

TEST_F(NumEditTest, DecimalsAndTheSeparator)
{
    QSignalSpy beeps(field, &TNumEdit::beeped);
    field->setDecimals(0);
    caret("12", 2);
    QTest::keyClick(field, Qt::Key_Comma, Qt::NoModifier);
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(beeps.count(), 1);

    field->setDecimals(2);
    caret("12,34", 5);
    QTest::keyClick(field, Qt::Key_5);
    EXPECT_EQ(field->text(), "12,34");
    EXPECT_EQ(beeps.count(), 2);
    caret("12,34", 4);
    QTest::keyClick(field, Qt::Key_5);
    EXPECT_EQ(field->text(), "12,35"); // the last digit falls off
    caret("12,34", 1);
    QTest::keyClick(field, Qt::Key_5);
    EXPECT_EQ(field->text(), "152,34");
    caret("152,34", 1);
    QTest::keyClick(field, Qt::Key_Period); // a point is the decimal separator: the caret jumps behind it
    EXPECT_EQ(field->cursorPosition(), 4);
    caret("12345", 2);
    QTest::keyClick(field, Qt::Key_Comma); // at most two digits will follow the separator
    EXPECT_EQ(field->text(), "12,34");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(beeps.count(), 3); // Enter is not a number character
}

TEST_F(NumEditTest, TheMinusKeyTogglesTheSign)
{
    caret("25", 2);
    QTest::keyClick(field, Qt::Key_Minus);
    EXPECT_EQ(field->text(), "-25");
    EXPECT_EQ(field->cursorPosition(), 3);
    QTest::keyClick(field, Qt::Key_Minus);
    EXPECT_EQ(field->text(), "25");
    caret("0,00", 2);
    QTest::keyClick(field, Qt::Key_Minus);
    EXPECT_EQ(field->text(), "0,00");
    caret("", 0);
    QTest::keyClick(field, Qt::Key_Minus);
    EXPECT_EQ(field->text(), "-");
    field->setText("25");
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Minus);
    EXPECT_EQ(field->text(), "-");
    // nothing can be typed in front of the minus sign
    QSignalSpy beeps(field, &TNumEdit::beeped);
    caret("-25", 0);
    QTest::keyClick(field, Qt::Key_7);
    EXPECT_EQ(field->text(), "-25");
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(NumEditTest, EnteringSelectsTheWholeText)
{
    field->setValue(42);
    other->setValue(7);
    QTest::keyClick(field, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(other->selectedText(), "7,00");
    const QPoint inside(field->width() / 2, field->height() / 2);
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(field->selectedText(), "42,00"); // the first click selects
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_FALSE(field->hasSelectedText()); // the next places the caret
}

TEST_F(NumEditTest, LeavingOutOfRangeKeepsTheFocus)
{
    field->minValue = 1;
    field->maxValue = 10;
    field->setValue(11);
    QSignalSpy beeps(field, &TNumEdit::beeped);
    QSignalSpy exits(field, &TNumEdit::exited);
    other->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), "11,00");
    EXPECT_EQ(exits.count(), 0);

    int called = 0;
    field->onOutOfRange = [&](TNumEdit* sender) { called += sender == field; };
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(called, 1);
    field->setValue(5);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(exits.count(), 1);
}

// The keys as X11 sends them: Delete with its "\x7f", Ctrl+A with "\x01", Esc with "\x1b".
TEST_F(NumEditTest, KeysAsX11SendsThemEditAndNeverBeep)
{
    using frame::testing::x11Key;
    QSignalSpy beeps(field, &TNumEdit::beeped);
    field->setDecimals(0);
    caret("123", 1);
    x11Key(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "13");
    x11Key(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "13");
    x11Key(field, Qt::Key_Escape);
    x11Key(field, Qt::Key_F3);
    EXPECT_EQ(field->text(), "13");
    EXPECT_EQ(beeps.count(), 0);
}

// A click in a field that has the focus and shows 0 leaves no 0 behind what is typed.
TEST_F(NumEditTest, AClickInAFocusedZeroLeavesNoZeroBehind)
{
    field->setDecimals(0);
    field->setValue(0);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, field->height() / 2)); // before the 0
    frame::testing::x11Keys(field, "99999");
    EXPECT_EQ(field->value(), 99999);
}

// A pasted number is read in either form; a text with letters is refused with the beep.
TEST_F(NumEditTest, PastingANumberOrRefusingText)
{
    QSignalSpy beeps(field, &TNumEdit::beeped);
    struct Paste
    {
        const char* clipboard;
        const char* text; // after the paste over a selected 7,00
        int beeps;
    } cases[] = {
        {"1.234,5", "1234,50", 0}, {"1234.56", "1234,56", 0}, {" 12 ", "12,00", 0},
        {"12a", "7,00", 1},        {"abc", "7,00", 1},        {"1,2,3", "7,00", 1},
    };
    for (const Paste& p : cases) {
        field->setValue(7);
        field->selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8(p.clipboard));
        frame::testing::x11Key(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), QString::fromUtf8(p.text)) << p.clipboard;
        EXPECT_EQ(beeps.count(), p.beeps) << p.clipboard;
        beeps.clear();
    }
}

} // namespace
