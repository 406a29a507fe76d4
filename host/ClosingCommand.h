#pragma once

#include <QStringList>
#include <QTextStream>

namespace host {

// livros encerramento --db DB --company N --year YYYY [--undo] [--user NAME]
// Writes (or removes) the year-end closing entry of the fiscal year that ends in YYYY and says
// what it wrote.
int runClosingCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace host
