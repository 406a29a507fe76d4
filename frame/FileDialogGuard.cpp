#include "frame/FileDialogGuard.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>

namespace frame {

namespace {

// Icons and type names from the file's kind and name, never from its contents.
class IconsByKind : public QAbstractFileIconProvider
{
public:
    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        return info.isDir() ? QFileDialog::tr("Folder") : info.suffix().toUpper();
    }
};

IconsByKind& iconsByKind()
{
    static IconsByKind provider;
    return provider;
}

// Before a dialog is first shown: its own file list (a file dialog) and its completers' models
// (the print dialog's output file) take the icons by kind.
class DialogPolish : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish || !watched->isWidgetType()) return false;
        if (auto* dialog = qobject_cast<QFileDialog*>(watched)) dialog->setIconProvider(&iconsByKind());
        for (QFileSystemModel* model : watched->findChildren<QFileSystemModel*>())
            if (model->iconProvider() != &iconsByKind()) model->setIconProvider(&iconsByKind());
        return false;
    }
};

} // namespace

void keepFileDialogsOutOfFiles()
{
    static QObject* installed = nullptr;
    if (installed || !qApp) return;
    installed = new DialogPolish;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

} // namespace frame
