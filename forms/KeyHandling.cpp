#include "forms/KeyHandling.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace forms {

bool enterAsTab(QDialog& window, QObject* target, QKeyEvent* key, bool gridsKeepEnter)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget || widget->window() != &window) return false;
    QWidget* focused = window.focusWidget();
    // a key the control ignores travels up to its parents: act on its first delivery only
    if (!focused || target != focused) return false;
    for (QWidget* w = focused; w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) return false;
        auto* grid = qobject_cast<QTableView*>(w);
        if (!grid) continue;
        if (gridsKeepEnter) return false;
        const QModelIndex current = grid->currentIndex();
        const int columns = grid->model() ? grid->model()->columnCount() : 0;
        if (current.isValid() && columns > 0) {
            int next = (current.column() + 1) % columns;
            while (grid->isColumnHidden(next) && next != current.column()) next = (next + 1) % columns;
            grid->setCurrentIndex(grid->model()->index(current.row(), next));
        }
        return false;
    }
    // the character is swallowed; the focus moves on as Tab moves it
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(focused, &tab);
    return true;
}

} // namespace forms
