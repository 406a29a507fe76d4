#pragma once

#include <QLineEdit>
#include <functional>

namespace forms {

// A one-line edit for numbers. It takes only what a number needs, keeps its text with a fixed
// number of decimals, shows the value with thousands separators while it has no focus, selects
// its whole text on entry, and can refuse to lose the focus while the value is out of range.
// The value lives in the text; the decimal separator is the comma.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    double value() const;
    void setValue(double v);
    int decimals() const { return m_decimals; }
    void setDecimals(int n);
    void setNumberAlignment(Qt::Alignment a);
    bool showSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool on);
    double minValue = 0, maxValue = 0; // both 0: no range

    // Called when leaving the field with a value out of range (else it beeps).
    std::function<void(TNumEdit*)> onOutOfRange;
    // Runs before the field's own key handling; setting the key to 0 consumes it.
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> onKeyDown;

    // The value in the fixed form (no separators) and in the number form (with them).
    QString fixedText(double v) const;
    QString numberText(double v) const;
    // What the field shows: the text while focused, else the value it draws.
    QString shownText() const;
    // The number a pasted text stands for, in the field's form ("1.234,5" and "1234.5" read as
    // 1234,5); empty when the text holds anything else than a number.
    static QString pastedNumber(const QString& text);

    static constexpr QChar decimalSeparator = ',';

signals:
    void entered(); // OnEnter
    void exited();  // OnExit, only when the range check passes
    void beeped();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void beep();
    void pasteChecked();
    void selectAllIfFocused();
    bool allSelected() const;

    int m_decimals = 2;
    bool m_enteredByClick = false;
    bool m_showSeparator = true;
};

} // namespace forms
