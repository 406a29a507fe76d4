#pragma once

#include "forms/ToolBarStrip.h"

#include <QDialog>

namespace forms {

// The layout root of the module's working windows: a fixed window with the white tool bar
// strip across its top. No behaviour of its own.
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    ToolBarStrip* Panel_ToolBar = nullptr;
    QWidget* Panel_Separator_1 = nullptr;
    // The area under the strip, for the window's own controls.
    QWidget* client = nullptr;
};

} // namespace forms
