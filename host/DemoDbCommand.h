#pragma once

#include <QStringList>
#include <QTextStream>

namespace host {

// livros demo-db FILE [--items N] [--seed S]: writes the demo suite database.
int runDemoDbCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace host
