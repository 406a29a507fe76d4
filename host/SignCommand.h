#pragma once

#include <QStringList>
#include <QTextStream>

namespace host {

// livros assinar --db DB --company N --pdf FILE --sign CERT.p12 [--sign-password-file F] [--force]
// Adds a signature to a PDF already written (a book's second signer), keeping the earlier
// signatures valid; the file is replaced only once whole.
int runSignCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace host
