#pragma once

#include <QString>

namespace report {

// Why a file could not be written, as a sentence for the user: the common causes (a folder
// that is not there, a folder in place of the file, no permission) in the module's words,
// anything else with the system's own text, which Qt's translation gives in the session's
// language where it has one.
QString writeFailure(const QString& path, const QString& systemText);

} // namespace report
