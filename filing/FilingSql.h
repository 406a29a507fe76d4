#pragma once

#include <QString>
#include <QStringList>

namespace filing {

// A statement of the filing tools by its name in filing/sql, compiled into the module.
QStringList filingSql(const QString& name);

} // namespace filing
