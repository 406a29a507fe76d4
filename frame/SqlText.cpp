/*
 * Loads SQL texts from resources as lines, without blank ones at the end, and puts numbers in the
 * place of &NAME marks.
 */
#include "frame/SqlText.h"

#include "db/Value.h"

#include <QFile>
#include <stdexcept>

namespace frame {

QStringList sqlText(const QString& resource)
{
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly)) throw std::logic_error(("texto SQL ausente: " + resource).toStdString());
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    return lines;
}

QString substituteNumber(QString sql, const QString& name, double value)
{
    // Each occurrence is replaced, in upper or lower case.
    return sql.replace('&' + name, db::numberText(value), Qt::CaseInsensitive);
}

} // namespace frame
