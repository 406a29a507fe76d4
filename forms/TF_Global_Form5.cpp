/*
 * Stacks the tool bar strip over an empty client area that takes all the remaining height.
 */
#include "forms/TF_Global_Form5.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace forms {

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("<Inserir um Título>");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel_ToolBar = new ToolBarStrip(this);
    Panel_Separator_1 = new QWidget(Panel_ToolBar->ToolBar1);
    Panel_Separator_1->setFixedWidth(1);
    // Index 0 puts the separator before whatever the strip already holds; the unchecked cast
    // relies on ToolBar1 having a QHBoxLayout.
    static_cast<QHBoxLayout*>(Panel_ToolBar->ToolBar1->layout())->insertWidget(0, Panel_Separator_1);
    client = new QWidget(this);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(client, 1);
}

} // namespace forms
