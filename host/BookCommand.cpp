/*
 * Turns the options of a book command into checked values and into the function that signs its
 * PDF. checkBookArguments and companyOption work on the arguments alone, so a bad combination
 * stops the command before a session opens. signingOption needs the open database, because the
 * certificate's holder is compared with the company; it gets the password from signingPassword,
 * and what it returns becomes BatchOutput::sign. A misused option throws UsageError, while
 * sayFailure words the exceptions that come out of the run itself.
 */
#include "host/BookCommand.h"

#include "base/ScopeExit.h"
#include "report/PdfSignature.h"

#include <QFile>
#include <cmath>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace host {

QStringList bookValueOptions()
{
    // These options are followed by a value. Switches such as --terms and --force belong in the
    // second list a command hands to Arguments.
    return {"db", "company", "user", "from", "to", "branches", "csv", "pdf", "dump", "sign", "sign-password-file"};
}

const char* const filingOptionsUsage =
    "  livros para entregar (com --pdf):\n"
    "  --terms               imprime os termos de abertura e de encerramento dos volumes\n"
    "  --close-book          encerra o volume com este livro (termo de encerramento após a última página)\n"
    "  --digital-book        um PDF que é o volume inteiro: termo de abertura, páginas e termo de encerramento\n"
    "  --sign CERTIFICADO    assina o PDF com o certificado A1 (.pfx/.p12) de um signatário da empresa\n"
    "  --sign-password-file ARQUIVO  a senha do certificado (sem ela, é pedida no terminal)\n"
    "  --force               assina mesmo com o certificado de quem não é signatário da empresa\n";

void checkBookArguments(const Arguments& a)
{
    if (!a.positional().isEmpty()) throw UsageError("argumento inesperado: " + a.positional().first());
    if (!a.has("db")) throw UsageError("falta --db ARQUIVO");
    // Each has() adds 0 or 1, so --csv with --pdf gives 2 and no output gives 0, and both are
    // refused. runBook relies on this when it joins the three values to get the one target name.
    const int outputs = int(a.has("csv")) + int(a.has("pdf")) + int(a.has("dump"));
    if (outputs != 1) throw UsageError("informe uma saída: --csv, --pdf ou --dump ARQUIVO");
    if ((a.has("sign") || a.has("sign-password-file")) && !a.has("pdf"))
        throw UsageError("--sign assina o livro em PDF: informe --pdf ARQUIVO");
    if (a.has("sign-password-file") && !a.has("sign"))
        throw UsageError("--sign-password-file acompanha --sign CERTIFICADO");
}

std::function<QByteArray(const QByteArray&)> signingOption(const Arguments& a, db::Database& database, double company,
                                                           QTextStream& err)
{
    // An empty function tells BatchOutput that nothing is appended to the PDF.
    if (!a.has("sign")) return {};
    QByteArray password = signingPassword(a, err);
    // Set up before the certificate is opened, so the password is wiped on a normal return and
    // also when opening or the holder check throws.
    auto forget = base::onExit([&password] { report::forgetSecret(password); });
    // Shared, because the returned function outlives this call and std::function needs a callable
    // it can copy; the certificate lives as long as the last copy.
    auto certificate =
        std::make_shared<report::SigningCertificate>(report::SigningCertificate::open(a.value("sign"), password));
    // a certificate of someone who does not sign the company's books: said, and refused unless forced
    if (const QString warning = forms::holderWarning(*certificate, database, company); !warning.isEmpty()) {
        // Without --force this exception ends the run before a page is produced; with it the same
        // warning is printed and signing goes on.
        if (!a.has("force"))
            throw frame::Failure(warning + QString::fromUtf8(": confira o certificado, ou use --force."));
        err << QString::fromUtf8("aviso: ") << warning << ".\n";
    }
    // The clock is read when the finished PDF is signed, not when the options are read.
    return [certificate](const QByteArray& pdf) {
        return report::signatureUpdate(pdf, *certificate, QDateTime::currentDateTime());
    };
}

QByteArray signingPassword(const Arguments& a, QTextStream& err)
{
    if (a.has("sign-password-file")) {
        QFile file(a.value("sign-password-file"));
        if (!file.open(QIODevice::ReadOnly))
            throw UsageError(QString::fromUtf8("não foi possível ler a senha em %1: %2")
                                 .arg(a.value("sign-password-file"), file.errorString()));
        // Just the first line counts and only its line ending is cut: "abc \r\n" gives "abc " with
        // the space kept.
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        return line;
    }
    // Piped input is refused rather than read as a password.
    if (!::isatty(STDIN_FILENO))
        throw UsageError("informe a senha do certificado com --sign-password-file ARQUIVO (nunca na linha de comando)");
    // asked on the terminal, without echo
    err << QString::fromUtf8("Senha do certificado %1: ").arg(a.value("sign")) << Qt::flush;
    termios saved{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        // ECHO is cleared in a copy, so that the untouched settings can be put back after the
        // read. TCSAFLUSH also drops keys typed before the prompt.
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    // fgets takes at most 1023 characters and the closing null; end of input gives an empty
    // password.
    char buffer[1024] = {};
    const bool read = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The user's Enter was not echoed, so the line is ended here.
    err << "\n";
    QByteArray password = read ? QByteArray(buffer) : QByteArray();
    while (password.endsWith('\n') || password.endsWith('\r')) password.chop(1);
    return password;
}

double companyOption(const Arguments& a)
{
    if (!a.has("company")) throw UsageError("falta --company N");
    const double code = number(a.value("company"), "company");
    // The code arrives as a double, so the fraction is tested too: 12.5 fails against its floor of
    // 12. The upper bound also lets callers cast the code to int without overflow.
    if (code < 1 || code > 999999999 || code != std::floor(code))
        throw UsageError(
            QString("--company espera o código de uma empresa (de 1 a 999999999), não '%1'").arg(a.value("company")));
    return code;
}

void sayFailure(const std::exception& failure, QTextStream& err)
{
    const QString raw = frame::messageOf(failure);
    const QString worded = frame::wordedByServer(raw);
    // The raw text follows only when the rewording changed it, so a message is not printed twice.
    err << "erro: " << worded;
    if (worded != raw) err << QString::fromUtf8("\n(detalhe técnico: %1)").arg(raw);
    err << "\n";
}

} // namespace host
