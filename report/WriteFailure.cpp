/*
 * Explains a failed write in one Portuguese sentence by probing the file system after the failure.
 * The checks go from the folder to the file and the first that matches answers; only when none
 * does is the system's text used. The answer describes the disk at the time of the call.
 */
#include "report/WriteFailure.h"

#include <QDir>
#include <QFileInfo>

namespace report {

QString writeFailure(const QString& path, const QString& systemText)
{
    if (path.trimmed().isEmpty()) return QString::fromUtf8("O caminho do arquivo está vazio.");
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const QString cannot =
        QString::fromUtf8("Não foi possível gravar o arquivo %1: ").arg(QDir::toNativeSeparators(path));
    // Tested before isDir(), which is also false for a folder that does not exist.
    if (!folder.exists())
        return cannot + QString::fromUtf8("a pasta %1 não existe.").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return cannot + QString::fromUtf8("%1 não é uma pasta.").arg(QDir::toNativeSeparators(folder.filePath()));
    if (file.isDir()) return cannot + QString::fromUtf8("esse caminho é uma pasta.");
    if (file.exists() && !file.isWritable())
        return cannot + QString::fromUtf8("o arquivo existente não aceita gravação.");
    if (!folder.isWritable())
        return cannot
               + QString::fromUtf8("sem permissão para gravar na pasta %1.")
                     .arg(QDir::toNativeSeparators(folder.filePath()));
    QString detail = systemText.trimmed();
    // Chopping two drops the colon and space that `cannot` ends with.
    if (detail.isEmpty()) return cannot.chopped(2) + '.';
    if (!detail.endsWith('.')) detail += '.';
    detail[0] = detail[0].toLower(); // it continues the sentence
    return cannot + detail;
}

} // namespace report
