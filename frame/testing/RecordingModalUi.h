#pragma once

#include "frame/ModalUi.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

namespace frame::testing {

// Stands in for the desktop's modal boxes and loops: records what would have been shown and
// answers at once.
class RecordingModalUi : public frame::ModalUi
{
public:
    RecordingModalUi() { frame::ModalUi::setInstance(this); }
    ~RecordingModalUi() override { frame::ModalUi::setInstance(nullptr); }

    Button message(Icon icon, const QString& text) override
    {
        messages << text;
        icons.push_back(icon);
        if (onMessage) onMessage(text);
        return answer;
    }
    // The window's own result once `onShow` has worked it (Rejected when nothing did).
    int execWindow(QDialog& window) override
    {
        shownModally << window.windowTitle();
        window.setResult(QDialog::Rejected);
        if (onShow) onShow(window);
        return window.result();
    }

    QString saveFileName(QWidget*, const QString& initialName, const QString&) override
    {
        saveDialogs << initialName;
        return saveAnswer;
    }

    bool printDialog(QPrinter& printer, QWidget*) override
    {
        ++printDialogs;
        if (onPrintDialog) onPrintDialog(printer);
        return printAnswer;
    }

    QStringList messages;
    QStringList saveDialogs;
    QString saveAnswer;
    int printDialogs = 0;
    bool printAnswer = true;
    std::function<void(QPrinter&)> onPrintDialog;
    std::vector<Icon> icons;
    QStringList shownModally;
    Button answer = Button::Ok;
    std::function<void(QDialog&)> onShow;
    std::function<void(const QString&)> onMessage;
};

} // namespace frame::testing
