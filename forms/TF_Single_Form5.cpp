/*
 * Gives a working window its way of closing and its key handling. The button and Esc share one
 * path: Sair1's shortcut clicks B_Sair, whose click runs the virtual B_SairClick under the guard,
 * so a descendant changes closing in one place. The application-wide key filter acts only while
 * this window is active.
 */
#include "forms/TF_Single_Form5.h"

#include "forms/KeyHandling.h"
#include "frame/FailureDispatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace forms {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    B_Sair = Panel_ToolBar->addButton("B_Sair", "&Sair", "Fechar a tela", ":/livros/icons/sair.svg");
    PopupMenu3 = new QMenu(this);
    Sair1 = PopupMenu3->addAction("&Sair");
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    // A shortcut needs a widget that holds its action; held by the window itself, it fires without
    // the menu being open.
    addAction(Sair1);
    connect(B_Sair, &QToolButton::clicked, this,
            [this] { frame::FailureDispatcher::guard([this] { B_SairClick(); }); });
    connect(Sair1, &QAction::triggered, this, [this] { frame::FailureDispatcher::guard([this] { Sair1Click(); }); });
    qApp->installEventFilter(this);    // the window sees keys before its controls
    QCoreApplication::processEvents(); // FormCreate: let the queued messages through
}

TF_Single_Form5::~TF_Single_Form5()
{
    qApp->removeEventFilter(this);
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    // click() does nothing on a disabled button, so disabling B_Sair stops Esc as well.
    B_Sair->click();
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isActiveWindow())
        return enterAsTab(*this, watched, static_cast<QKeyEvent*>(event), true);
    return false;
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) return; // through Sair1's short cut only
    TF_Global_Form5::keyPressEvent(e);
}

} // namespace forms
