/*
 * Appends a signature to an existing PDF and puts the result in the place of the original. The
 * file is read whole, a session on the suite database is opened for the company, and signingOption
 * returns a function that computes the bytes to add. Wrong arguments and an unreadable PDF throw
 * UsageError; a runtime error while signing or writing gives exit code 1.
 */
#include "host/SignCommand.h"

#include "db/Database.h"
#include "host/BookCommand.h"
#include "report/OutputFile.h"

#include <QFile>

namespace host {

namespace {

const char* const usage =
    "uso: livros assinar --db BANCO --company N --pdf ARQUIVO --sign CERTIFICADO [--sign-password-file ARQUIVO]\n"
    "                    [--force]\n"
    "  acrescenta a assinatura de mais um signatário da empresa a um livro em PDF já assinado (ou não),\n"
    "  mantendo válidas as assinaturas anteriores; a senha é lida de --sign-password-file ou pedida\n"
    "  no terminal";

} // namespace

int runSignCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Arguments a(args, {"db", "company", "user", "pdf", "sign", "sign-password-file"}, {"help", "force"});
    if (a.has("help")) {
        out << usage << "\n";
        return 0;
    }
    if (!a.positional().isEmpty()) throw UsageError("argumento inesperado: " + a.positional().first());
    for (const char* required : {"db", "pdf", "sign"})
        if (!a.has(required)) throw UsageError(QString("falta --%1").arg(required));
    const double company = companyOption(a);
    QFile file(a.value("pdf"));
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError(QString::fromUtf8("não foi possível ler %1: %2").arg(a.value("pdf"), file.errorString()));
    const QByteArray pdf = file.readAll();
    file.close();

    SuiteSession session(a.value("db"), false, int(company), a.value("user"));
    // Declared after the session whose handle it uses, so it is destroyed first.
    db::Database database;
    database.adoptHostHandle(session.handle());
    try {
        const auto sign = signingOption(a, database, company, err);
        const QByteArray update = sign(pdf);
        report::OutputFile signedFile(a.value("pdf"));
        // The original bytes go first and unchanged, since earlier signatures cover byte ranges of
        // them; the update follows. A short write counts as a failure and throws before place() is
        // reached.
        if (signedFile.write(pdf) != pdf.size() || signedFile.write(update) != update.size())
            throw std::runtime_error(signedFile.errorString().toStdString());
        signedFile.place();
    } catch (const std::runtime_error& e) { // the certificate refused, or the file not written
        err << "erro: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    out << QString::fromUtf8("%1: assinado\n").arg(a.value("pdf"));
    return 0;
}

} // namespace host
