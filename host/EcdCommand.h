#pragma once

#include <QStringList>
#include <QTextStream>

namespace host {

// livros ecd --db DB --company N --from DD/MM/YYYY --to DD/MM/YYYY --out FILE [--book-number N]
//            [--record] [--substitute HASH] [--user NAME]
// Writes the company's digital General Journal (ECD, book G) when its data passes every check;
// else lists what breaks them on standard error and writes nothing (exit 1).
int runEcdCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace host
