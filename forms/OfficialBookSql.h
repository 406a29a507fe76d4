#pragma once

#include <QString>
#include <QStringList>

namespace forms {

// A statement of what the official books keep beside the suite (delivered volumes, the
// company's registry and signers) by its name in forms/sql, compiled into the module.
QStringList officialBookSql(const QString& name);

} // namespace forms
