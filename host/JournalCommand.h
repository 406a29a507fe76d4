#pragma once

#include <QStringList>
#include <QTextStream>

namespace host {

// livros journal: the General Journal without its window, through the window's run.
// Returns the exit code (0 written, 1 refused); throws UsageError for bad arguments.
int runJournalCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace host
