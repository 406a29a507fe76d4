#pragma once

#include <QStringList>
#include <QTextStream>

namespace host {

// livros ledger: the General Ledger without its window, from the same request and run.
int runLedgerCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace host
