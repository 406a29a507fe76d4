/*
 * Shows message boxes, windows, save dialogs and print dialogs through one replaceable object.
 * instance() hands out the implementation set by setInstance, or else a desktop one that is built
 * on first use. The desktop boxes fetch their titles and captions from the static translate
 * helpers at each call, so a change of language shows in the next box.
 */
#include "frame/ModalUi.h"

#include "frame/FileDialogGuard.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace frame {

namespace {
ModalUi* current = nullptr;
}

ModalUi& ModalUi::instance()
{
    static DesktopModalUi desktop;
    return current ? *current : desktop;
}

// Only the pointer is kept: an implementation must be taken out with nullptr before it is
// destroyed, or instance() would return a dangling reference.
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

QString ModalUi::buttonCaption(Button button)
{
    switch (button) {
    case Button::Ok:
        return QApplication::translate("ModalUi", "OK");
    case Button::Cancel:
        return QApplication::translate("ModalUi", "Cancel");
    case Button::Yes:
        return QApplication::translate("ModalUi", "&Yes");
    case Button::No:
        return QApplication::translate("ModalUi", "&No");
    }
    return QString();
}

ModalUi::Button DesktopModalUi::message(Icon icon, const QString& text)
{
    // Indexed by Icon, so the order here must follow that enum.
    static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Question};
    // No standard buttons: they are added below with the module's own captions.
    QMessageBox box(icons[int(icon)], title(icon), text, QMessageBox::NoButton, QApplication::activeWindow());
    if (icon == Icon::Question) {
        QPushButton* yes = box.addButton(buttonCaption(Button::Yes), QMessageBox::YesRole);
        box.addButton(buttonCaption(Button::No), QMessageBox::NoRole);
        box.exec();
        // Anything but a click on Yes, such as closing the box, counts as No.
        return box.clickedButton() == yes ? Button::Yes : Button::No;
    }
    box.addButton(buttonCaption(Button::Ok), QMessageBox::AcceptRole);
    box.exec();
    return Button::Ok;
}

int DesktopModalUi::execWindow(QDialog& window)
{
    return window.exec();
}

QString DesktopModalUi::saveFileName(QWidget* parent, const QString& initialName, const QString& defaultSuffix)
{
    keepFileDialogsOutOfFiles();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(initialName);
    // Keeps the question before an existing file is overwritten.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // Cancelling and an empty selection both give a null text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

bool DesktopModalUi::printDialog(QPrinter& printer, QWidget* parent)
{
    keepFileDialogsOutOfFiles(); // the dialog's output file has a completer, and a file dialog
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace frame
