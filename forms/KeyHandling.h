#pragma once

class QDialog;
class QKeyEvent;
class QObject;

namespace forms {

// Enter as Tab in a window that sees keys before its controls: Enter moves the focus to the
// next control; in a data grid it moves the selected column one to the right (wrapping) and
// still reaches the grid; multi-line texts keep their Enter. True when the key was taken.
bool enterAsTab(QDialog& window, QObject* target, QKeyEvent* key, bool gridsKeepEnter);

} // namespace forms
