#pragma once

#include <QFile>
#include <QStringList>

namespace server::testing {

// The lines of a SQL text kept in the source tree (path relative to it).
inline QStringList sqlFile(const QString& sourceDir, const QString& relative)
{
    QFile f(sourceDir + "/" + relative);
    if (!f.open(QIODevice::ReadOnly)) return {"SELECT 'missing " + relative + "' FROM DUAL"};
    return QString::fromUtf8(f.readAll()).split('\n');
}

} // namespace server::testing
