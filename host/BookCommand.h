#pragma once

// What the ledger and journal commands share: their common options, and one book run from the
// command line from the session to the line that says where the book went.

#include "frame/DataModule.h"
#include "frame/Failure.h"
#include "frame/Helpers.h"
#include "host/Arguments.h"
#include "host/BatchOutput.h"
#include "host/SuiteSession.h"

#include <QTextStream>
#include <functional>

namespace host {

// The options both books take: the database, the company, the user, the period, the branches
// and the outputs.
QStringList bookValueOptions();

// The help of the options both books take to be filed: the terms, the digital book, the signature.
extern const char* const filingOptionsUsage;

// Checks what both books need before a session opens: no stray word, --db, and one output.
void checkBookArguments(const Arguments& a);

// The password of --sign's certificate: the first line of --sign-password-file, or asked on
// the terminal without echo; never an option's value.
QByteArray signingPassword(const Arguments& a, QTextStream& err);

// What signs the PDF when --sign names a certificate (empty without it): the certificate opened
// and checked against the company's signers (refused unless --force). Throws frame::Failure.
std::function<QByteArray(const QByteArray&)> signingOption(const Arguments& a, db::Database& database, double company,
                                                           QTextStream& err);

// --company as a code the suite can hold (a positive whole number of at most 9 digits).
double companyOption(const Arguments& a);

// A failure of the run that is no refusal (the run says those itself): the message the windows
// show for it, the raw text after it as the technical detail.
void sayFailure(const std::exception& failure, QTextStream& err);

// One book from the command line: the suite session of --db and --user, the company among
// those the user may see, the output of --csv, --pdf or --dump, the run, and where the book
// went. `prepare` completes the request from the open book (texts the window's lists show).
// Returns 0 when the book is written, 1 when the run refused or failed (said on `err`).
template <typename Book, typename Request> int runBook(const Arguments& a, Request request, QTextStream& out,
                                                       QTextStream& err,
                                                       const std::function<void(Book&, Request&)>& prepare)
{
    SuiteSession session(a.value("db"), false, int(request.company), a.value("user"));
    frame::TDataModule_Library module;
    module.adopt(session.handle());
    Book book(module.Database1);
    if (!book.selectCompany(request.company)) {
        err << QString::fromUtf8("Empresa %1 não encontrada entre as empresas permitidas.\n").arg(a.value("company"));
        return 1;
    }
    if (prepare) prepare(book, request);
    BatchOutput output(a.value("csv"), a.value("pdf"), a.value("dump"), err);
    try {
        output.sign = signingOption(a, module.Database1, request.company, err);
    } catch (const std::runtime_error& e) {
        err << "erro: " << QString::fromUtf8(e.what()) << "\n"; // before any page is produced
        return 1;
    }
    output.checkTarget(module.Database1);
    output.watch(module.Database1);
    try {
        book.run(request, a.has("csv") ? Request::Output::Export : Request::Output::Print, output);
    } catch (const frame::Abort&) {
        return 1; // the run has said why
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        sayFailure(e, err);
        return 1;
    }
    // a book written to standard output leaves it to the book alone
    const QString target = a.value("csv") + a.value("pdf") + a.value("dump");
    (target == "-" ? err : out) << QString::fromUtf8("%1: %2\n").arg(target, book.header.filial);
    module.Database1.close();
    return 0;
}

} // namespace host
