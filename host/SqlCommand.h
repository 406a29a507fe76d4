#pragma once

#include <QStringList>
#include <QTextStream>

namespace host {

// livros sql --db FILE [--param NAME=VALUE]... [--company N] [--user NAME] "SQL"
// Runs one statement (or anonymous block) through the dialect front end and prints a header
// line and the rows, tab-separated; NULL is an empty field, dates dd/mm/yyyy[ hh:mm:ss].
int runSqlCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace host
