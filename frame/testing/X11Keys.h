#pragma once

// Keys as the X11 platform (xcb) delivers them, for tests on the offscreen platform, which
// sends the same keys with other texts: Delete comes with the text "\x7f", a Control
// combination with its control character (Ctrl+A "\x01"), Backspace "\b", Enter "\r",
// Esc "\x1b"; function and movement keys without text. The event goes through the shortcut
// override first, as on a display, so a field's own claim on a key is tried as there.

#include <QTest>
#include <QWidget>

namespace frame::testing {

inline QString x11Text(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Delete:
        return QString(QChar(0x7f));
    case Qt::Key_Backspace:
        return QString(QChar('\b'));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar('\r'));
    case Qt::Key_Escape:
        return QString(QChar(0x1b));
    case Qt::Key_Tab:
        return QString(QChar('\t'));
    default:
        break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (modifiers & Qt::ControlModifier) return QString(QChar(key - Qt::Key_A + 1));
        const QChar letter(key - Qt::Key_A + (modifiers & Qt::ShiftModifier ? 'A' : 'a'));
        return QString(letter);
    }
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde && !(modifiers & Qt::ControlModifier))
        return QString(QChar(key));
    return QString(); // function, movement and keypad keys without NumLock
}

inline void x11Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QString text = x11Text(key, modifiers);
    QTest::sendKeyEvent(QTest::Press, widget, key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, widget, key, text, modifiers);
}

inline void x11Keys(QWidget* widget, const QString& typed)
{
    for (QChar c : typed) {
        const char l = c.toLatin1();
        if (l >= 'a' && l <= 'z') x11Key(widget, Qt::Key(Qt::Key_A + (l - 'a')));
        else if (l >= 'A' && l <= 'Z') x11Key(widget, Qt::Key(Qt::Key_A + (l - 'A')), Qt::ShiftModifier);
        else x11Key(widget, Qt::Key(c.unicode()));
    }
}

} // namespace frame::testing
