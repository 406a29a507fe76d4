#include "frame/ModalUi.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace frame {

namespace {
ModalUi* current = nullptr;
}

ModalUi& ModalUi::instance()
{
    static DesktopModalUi desktop;
    return current ? *current : desktop;
}

void ModalUi::setInstance(ModalUi* ui)
{
    current = ui;
}

QString ModalUi::title(Icon icon)
{
    // The standard boxes' own titles; the print-form base translates them.
    switch (icon) {
    case Icon::Information:
        return QApplication::translate("ModalUi", "Information");
    case Icon::Warning:
        return QApplication::translate("ModalUi", "Warning");
    case Icon::Error:
        return QApplication::translate("ModalUi", "Error");
    case Icon::Question:
        return QApplication::translate("ModalUi", "Confirm");
    }
    return QString();
}

ModalUi::Button DesktopModalUi::message(Icon icon, const QString& text)
{
    QWidget* parent = QApplication::activeWindow();
    switch (icon) {
    case Icon::Information:
        QMessageBox::information(parent, title(icon), text);
        return Button::Ok;
    case Icon::Warning:
        QMessageBox::warning(parent, title(icon), text);
        return Button::Ok;
    case Icon::Error:
        QMessageBox::critical(parent, title(icon), text);
        return Button::Ok;
    case Icon::Question:
        return QMessageBox::question(parent, title(icon), text) == QMessageBox::Yes ? Button::Yes : Button::No;
    }
    return Button::Ok;
}

int DesktopModalUi::execWindow(QDialog& window)
{
    return window.exec();
}

bool DesktopModalUi::printDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace frame
