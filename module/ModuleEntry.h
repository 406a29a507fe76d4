#pragma once

#include <QStringList>
#include <functional>

struct sqlite3;

namespace entry {

// The module's life, as the five exports drive it.

// Start-up block, run while the library loads: toolkit, the search dialog, the error window
// and the data module (in this order), the short date format. No database work.
void startup();
// DBSync: the owner window, the failure handler, the adoption of the host's connection.
void dbSync(void* hostHandle);
void openLedger(bool modal);
void openJournal(bool modal);
void openEcd(bool modal);
// Frees the search dialog, the error window and the data module in this order (each
// reference cleared first), then finalises the toolkit.
void libExit();

// Runs an export's body so that no failure leaves the module: what escapes goes to the installed
// handler (the error window after DBSync, a plain message box before it).
void atBorder(const char* exportName, const std::function<void()>& body) noexcept;

// Runs while the library is being unloaded: frees what the module still owns.
void unload();

// What start-up and exit did, in order (for the module's own tests).
QStringList& lifecycleLog();

// The module's short date format.
const QString& shortDateFormat();

} // namespace entry
