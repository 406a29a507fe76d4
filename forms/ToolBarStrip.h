#pragma once

#include <QFrame>
#include <QToolButton>

class QHBoxLayout;

namespace forms {

// The white strip across the top of the module's windows: a 5-pixel top panel, a row of flat
// buttons (65 wide, picture with caption, hint on hover) and a line at the bottom; 37 high.
class ToolBarStrip : public QFrame
{
    Q_OBJECT
public:
    explicit ToolBarStrip(QWidget* parent);

    // A button at the end of the row, or in front of `before`.
    QToolButton* addButton(const QString& objectName, const QString& caption, const QString& hint, const QString& icon,
                           QWidget* before = nullptr);
    void addDivider();
    void addStretch();

    QFrame* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

    static constexpr int height = 37;

private:
    QHBoxLayout* m_buttons = nullptr;
};

} // namespace forms
