#pragma once

#include <QString>

class QDialog;
class QPrinter;
class QWidget;

namespace frame {

// Every modal interaction of the module passes here: message boxes and modal windows. Tests
// and the batch command line put their own in place, so nothing waits for a click there.
class ModalUi
{
public:
    enum class Icon { Information, Warning, Error, Question };
    enum class Button { Ok, Cancel, Yes, No };

    virtual ~ModalUi() = default;

    // A box with an icon and one OK button (or Yes/No for a question).
    virtual Button message(Icon icon, const QString& text) = 0;
    // Shows a window modally; returns its result.
    virtual int execWindow(QDialog& window) = 0;
    // The printer dialog (with the page range); false when cancelled.
    virtual bool printDialog(QPrinter& printer, QWidget* parent) = 0;
    // A file-save dialog; an empty text when cancelled. The default suffix is added when the
    // user types a name without one.
    virtual QString saveFileName(QWidget* parent, const QString& initialName, const QString& defaultSuffix) = 0;

    // A standard button's caption in the active language ("&Yes", "&No", "OK", "Cancel", ...).
    static QString buttonCaption(Button button);

    static QString title(Icon icon);

    static ModalUi& instance();
    // Puts another implementation in place (not owned); nullptr restores the desktop one.
    static void setInstance(ModalUi* ui);
};

// The desktop's own boxes and modal loops.
class DesktopModalUi : public ModalUi
{
public:
    Button message(Icon icon, const QString& text) override;
    int execWindow(QDialog& window) override;
    bool printDialog(QPrinter& printer, QWidget* parent) override;
    QString saveFileName(QWidget* parent, const QString& initialName, const QString& defaultSuffix) override;
};

} // namespace frame
