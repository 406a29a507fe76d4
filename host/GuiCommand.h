#pragma once

#include <QStringList>
#include <QTextStream>

namespace host {

// livros gui [--db FILE] [--language 1|2|3] [--company N] [--modeless] [--library PATH]
//            (ledger|journal)
// Acts as the suite's host: opens the suite database, leaves the session settings for the
// module, loads the module library, synchronises it and opens the report window.
int runGuiCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace host
