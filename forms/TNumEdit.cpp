#include "forms/TNumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionFrame>
#include <QTimer>
#include <cmath>
#include <memory>

namespace forms {

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

double TNumEdit::value() const
{
    // digits and the first decimal separator, read as a number; a leading minus negates
    QString accumulator = "0";
    bool separator = false;
    const QString t = text();
    for (QChar c : t) {
        if (c.isDigit()) accumulator += c;
        else if (c == decimalSeparator && !separator) accumulator += '.', separator = true;
    }
    double v = accumulator.toDouble();
    if (accumulator != "0" && t.startsWith('-')) v = -v;
    return v;
}

QString TNumEdit::fixedText(double v) const
{
    QString t = QString::number(std::fabs(v), 'f', m_decimals);
    t.replace('.', decimalSeparator);
    return (v < 0 && t.contains(QRegularExpression("[1-9]")) ? "-" : "") + t;
}

QString TNumEdit::numberText(double v) const
{
    QString t = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(std::fabs(v), 'f', m_decimals);
    return (v < 0 && t.contains(QRegularExpression("[1-9]")) ? "-" : "") + t;
}

QString TNumEdit::shownText() const
{
    if (hasFocus()) return text();
    return m_showSeparator ? numberText(value()) : fixedText(value());
}

void TNumEdit::setValue(double v)
{
    setText(fixedText(v));
    selectAllIfFocused();
    update();
}

void TNumEdit::setDecimals(int n)
{
    const double v = value();
    m_decimals = std::max(0, n);
    setText(fixedText(v));
    selectAllIfFocused();
    update();
}

void TNumEdit::setNumberAlignment(Qt::Alignment a)
{
    if ((alignment() & Qt::AlignHorizontal_Mask) == (a & Qt::AlignHorizontal_Mask)) return;
    setAlignment(a | Qt::AlignVCenter);
    selectAllIfFocused();
}

void TNumEdit::setShowSeparator(bool on)
{
    if (on == m_showSeparator) return;
    m_showSeparator = on;
    update();
}

void TNumEdit::beep()
{
    QApplication::beep();
    emit beeped();
}

void TNumEdit::selectAllIfFocused()
{
    if (hasFocus()) selectAll();
}

// An empty text counts as wholly selected, as the length of the selection equals the text's.
bool TNumEdit::allSelected() const
{
    return selectedText().size() == text().size();
}

QString TNumEdit::pastedNumber(const QString& text)
{
    QString t = text.trimmed();
    t.remove(' ').remove(QChar(0xa0));
    static const QRegularExpression number(R"(^-?[0-9.,]*[0-9][0-9.,]*$)");
    if (!number.match(t).hasMatch()) return QString();
    static const QRegularExpression decimalPoint(R"(^-?[0-9]*\.[0-9]{1,2}$)");
    if (t.contains(',')) t.remove('.');                                          // the points separate thousands
    else if (decimalPoint.match(t).hasMatch()) t.replace('.', decimalSeparator); // "1234.5" from elsewhere
    else t.remove('.');
    if (t.count(decimalSeparator) > 1) return QString();
    return t;
}

void TNumEdit::pasteChecked()
{
    const QString number = pastedNumber(QApplication::clipboard()->text());
    if (number.isEmpty()) return beep(); // letters do not become a number the user did not type
    const int separatorAt = int(number.indexOf(decimalSeparator));
    if (separatorAt >= 0 && m_decimals == 0) return beep();
    if (allSelected()) {
        // in the field's own form, its decimals cut to the field's
        QString whole = number;
        if (separatorAt >= 0) whole.truncate(separatorAt + 1 + m_decimals);
        setText(whole);
        setText(fixedText(value()));
        return;
    }
    insert(number);
}

bool TNumEdit::event(QEvent* e)
{
    // The field's undo and redo do not claim their keys: Ctrl+Z and Ctrl+Y stay the window's
    // short cuts (the preview's zoom list), as in every other field.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo)) {
            k->ignore();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TNumEdit::contextMenuEvent(QContextMenuEvent* e)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste")) {
            a->disconnect();
            connect(a, &QAction::triggered, this, &TNumEdit::pasteChecked);
        }
    menu->exec(e->globalPos());
}

void TNumEdit::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    if (onKeyDown) {
        onKeyDown(key, e->modifiers());
        if (key == 0) return;
    }
    if (e->matches(QKeySequence::Paste)) return pasteChecked();
    // Control and Alt combinations are the edit's (Ctrl+A selects all) or the window's, never a
    // character typed, whatever text the platform gives them (X11 gives Ctrl+A the text "\x01").
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return QLineEdit::keyPressEvent(e);
    QString typed = e->text();
    const bool backspace = e->key() == Qt::Key_Backspace;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Keys that type no character are the edit's own: Delete too, which X11 sends with "\x7f".
    const bool control = !typed.isEmpty() && (typed[0].unicode() < 0x20 || typed[0].unicode() == 0x7f);
    if ((typed.isEmpty() || control) && !backspace && !enter) return QLineEdit::keyPressEvent(e);
    QChar c = backspace ? QChar('\b') : (typed.isEmpty() ? QChar('\r') : typed[0]);

    if (c == '.' || c == ',') c = decimalSeparator;                                      // 1
    if (!(c.isDigit() || c == '-' || c == decimalSeparator || c == '\b')) return beep(); // 2
    const QString t = text();
    const int caret = cursorPosition();
    const bool selection = hasSelectedText();
    if (value() < 0 && caret == 0 && !selection && c != '-') return beep(); // 3
    if (c == decimalSeparator && m_decimals == 0) return beep();            // 4
    if (c == '-' && !allSelected()) {                                       // 5
        const double v = value();
        if (v > 0) {
            setText("-" + t);
            setCursorPosition(caret + 1);
        } else if (v < 0) {
            setText(t.mid(1));
            setCursorPosition(std::max(0, caret - 1));
        }
        return;
    }
    const int separatorAt = int(t.indexOf(decimalSeparator));
    if (c == decimalSeparator && !allSelected()) { // 6
        if (separatorAt >= 0) {
            setCursorPosition(separatorAt + 1);
            return;
        }
        setText(t.left(caret + m_decimals));
        setCursorPosition(std::min(caret, int(text().size())));
    }
    if (separatorAt >= 0 && !selection && caret > separatorAt) { // 7
        const int after = int(t.size()) - separatorAt - 1;
        if (after >= m_decimals && c != '\b') {
            if (caret < t.size()) {
                setText(t.left(t.size() - 1));
                setCursorPosition(caret);
            } else {
                return beep();
            }
        }
    }
    if (c == '\b') return QLineEdit::keyPressEvent(e);
    insert(QString(c));
}

void TNumEdit::focusInEvent(QFocusEvent* e)
{
    m_enteredByClick = e->reason() == Qt::MouseFocusReason;
    const double v = value();
    QLineEdit::focusInEvent(e);
    setText(fixedText(v));
    emit entered();
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    const double v = value();
    if (!(minValue == 0 && maxValue == 0) && (v < minValue || v > maxValue)) {
        if (onOutOfRange) onOutOfRange(this);
        else beep();
        // the focus comes back, with the text selected; the exit handling does not run
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
        return;
    }
    update();
    emit exited();
}

void TNumEdit::mousePressEvent(QMouseEvent* e)
{
    // The click that brought the focus selects; the next places the caret, but never before a
    // zero that would stay behind what is typed (99999 typed before "0" is 999990).
    const bool entering = m_enteredByClick;
    m_enteredByClick = false;
    QLineEdit::mousePressEvent(e);
    if (entering || value() == 0) selectAll();
}

void TNumEdit::paintEvent(QPaintEvent* e)
{
    if (hasFocus()) return QLineEdit::paintEvent(e);
    // without the focus the control draws its value itself
    QPainter p(this);
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, this);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &frame, this).adjusted(2, 0, -2, 0);
    p.setPen(isEnabled() ? palette().color(QPalette::Text) : palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(r, int(alignment()), shownText());
}

} // namespace forms
