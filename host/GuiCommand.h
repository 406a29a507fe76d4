#pragma once

#include <QStringList>
#include <QTextStream>

namespace host {

// livros gui [--db FILE] [--language 1|2|3] [--company N] [--modeless] [--library PATH]
//            (ledger|journal)
// Acts as the suite's host: opens the suite database, leaves the session settings for the
// module, loads the module library, synchronises it and opens the report window.
int runGuiCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// What runGuiCommand checks before the toolkit starts (it needs a display and ends the process
// without one): the help (0), bad arguments (UsageError), no display (1, said on `err`), or
// -1 when the windows may open.
int checkGuiCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace host
