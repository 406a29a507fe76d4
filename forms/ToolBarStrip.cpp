/*
 * Lays out a white strip as a column of three parts, the middle one a row of flat buttons. The
 * constructor ends that row with a stretch, and buttons and dividers go in front of it, so they
 * stay packed to the left in the order of the calls, unless a button names a widget to precede.
 * The widgets belong to their Qt parents, so nothing here deletes them.
 */
#include "forms/ToolBarStrip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace forms {

ToolBarStrip::ToolBarStrip(QWidget* parent) : QFrame(parent)
{
    setObjectName("Panel_ToolBar");
    // The three parts fill this height exactly, 5 + 29 + 3 = 37, with no margins or spacing
    // between them; a change to one needs the same change in `height`.
    setFixedHeight(height);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel_TopToolBar = new QFrame(this);
    Panel_TopToolBar->setObjectName("Panel_TopToolBar");
    Panel_TopToolBar->setFixedHeight(5);
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setFixedHeight(29);
    m_buttons = new QHBoxLayout(ToolBar1);
    m_buttons->setContentsMargins(1, 0, 1, 0);
    m_buttons->setSpacing(0);
    Bevel_Panel = new QFrame(this);
    Bevel_Panel->setObjectName("Bevel_Panel");
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);
    column->addWidget(Panel_TopToolBar);
    column->addWidget(ToolBar1);
    column->addWidget(Bevel_Panel);
    m_buttons->addStretch();
}

QToolButton* ToolBarStrip::addButton(const QString& objectName, const QString& caption, const QString& hint,
                                     const QString& icon, QWidget* before)
{
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(18, 18));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    // Measured only now because caption, icon and bold font all change the hint: a hint of 60
    // gives 72, one of 110 stays 110.
    b->setFixedSize(std::max(72, b->sizeHint().width()), 26); // the whole caption, never elided
    QPalette navy = b->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    b->setPalette(navy);
    // A `before` that is null or not in the row gives -1, and the button goes in front of the
    // stretch: with three buttons there, count() is 4 and the index 3.
    const int at = before ? m_buttons->indexOf(before) : -1;
    m_buttons->insertWidget(at >= 0 ? at : m_buttons->count() - 1, b);
    return b;
}

void ToolBarStrip::addDivider()
{
    auto* d = new QFrame(ToolBar1);
    d->setFrameShape(QFrame::VLine);
    d->setFrameShadow(QFrame::Sunken);
    d->setFixedWidth(8);
    m_buttons->insertWidget(m_buttons->count() - 1, d);
}

void ToolBarStrip::addStretch() {}

} // namespace forms
