#pragma once

#include <QDialog>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace forms {

// The error window: shows a failure as the server words it for the user, and keeps the raw
// message for the technical information the user can copy. A failure of the suite's online
// accounting ("CTB_ONLINE") lists the inconsistencies the server records instead.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;        // the background
    QLabel* Image2 = nullptr;        // the message icon
    QPlainTextEdit* Memo1 = nullptr; // the text shown to the user
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    QString sMensagemTecnica; // the raw message of the last failure shown

    // The module's handler of every failure that escapes a window's handler. It never throws:
    // when the server cannot word the message (the connection is gone), the raw message is
    // shown in the same window.
    void Translate(const std::exception& failure);

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();
    // What "Copiar informações técnicas" puts on the clipboard: five lines.
    QString technicalInformation() const;

private:
    void showMessage(const QString& raw);
    void listInconsistencies();
};

// The module's error window, created at load and freed by LibExit.
extern TF_Erro* F_Erro;

} // namespace forms
