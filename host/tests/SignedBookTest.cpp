// A book signed with A1 certificates, as poppler's validator reads it: one signer, a second one
// added, a byte changed; and the certificates a signer must not use.

#include "host/tests/RunLivros.h"
#include "host/tests/SuiteFileTest.h"
#include "server/SqlExec.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using host::testing::livros;
using host::testing::Outcome;

// Runs a command of the system's tools; its standard output.
QString run(const QString& program, const QStringList& args, int* code = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (code) *code = p.exitCode();
    // Standard error is appended after standard output, so a failed openssl() assertion can show
    // what the tool complained of, and a search for a text finds it in either stream.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// SetUp leaves two signers of company 1 in the suite file, and an authority and a password file in
// `dir`. From there certificate() issues a PKCS#12 file, signedLedger() prints and signs a book
// with it, and validations() reads the verdicts back from the PDF.
class SignedBookTest : public host::testing::SuiteFileTest
{
protected:
    void SetUp() override
    {
        SuiteFileTest::SetUp();
        sqlite3* db = server::openSession(path);
        // The first CPF is stored with punctuation and the second as bare digits, while the
        // certificates carry bare digits after the colon of their CN. 529.982.247-25 therefore has
        // to match 52998224725 for the first signer to be accepted.
        server::exec(db, "INSERT INTO LIVROS_SIGNATARIO (ID_SIGNATARIO, CODIGO_EMPRESA, NOME, CPF_CNPJ, QUALIFICACAO, "
                         "CODIGO_QUALIFICACAO, CRC, UF_CRC, RESPONSAVEL_LEGAL) VALUES "
                         "(1, 1, 'MARIANA COSTA LIMA', '529.982.247-25', 'CONTADOR', '900', 'SP-123456/O-8', 'SP', 0), "
                         "(2, 1, 'ROBERTO ALVES PEREIRA', '39053344705', 'ADMINISTRADOR', '205', NULL, NULL, 1)");
        server::closeSession(db);
        // a throwaway certification authority, made for the test: no key is kept anywhere
        openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", file("ca.key"), "-out", file("ca.crt"),
                 "-days", "2", "-subj", "/C=BR/O=Teste/CN=AC DE TESTE"});
        // The authority's key and certificate must exist before this point is passed:
        // certificate() reads ca.key and ca.crt by name.
        password = file("senha");
        QFile secret(password);
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        // The same word certificate() gives to -passout; the line end must not count as part of
        // the password. The text reaches the disk when `secret` is destroyed at the end of SetUp,
        // before a test body runs.
        secret.write("segredo\n");
    }

    QString file(const QString& name) const { return dir.filePath(name); }
    void openssl(const QStringList& args)
    {
        int code = -1;
        const QString said = run("openssl", args, &code);
        // A failed ASSERT returns from this helper only. The test is marked as failed, but
        // certificate() still goes on to its next command.
        ASSERT_EQ(code, 0) << said.toStdString();
    }
    // A certificate of `holder` issued by the test's authority, as a PKCS#12 file.
    QString certificate(const QString& name, const QString& holder, const QString& days = "2", bool withKey = true)
    {
        openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", file(name + ".key"), "-out", file(name + ".csr"),
                 "-subj", "/C=BR/O=ICP-Brasil/CN=" + holder});
        // `days` counts from now, so "-1" puts the end of validity in the past and gives an
        // expired certificate without waiting or touching the clock.
        openssl({"x509", "-req", "-in", file(name + ".csr"), "-CA", file("ca.crt"), "-CAkey", file("ca.key"),
                 "-CAcreateserial", "-out", file(name + ".crt"), "-days", days});
        QStringList args{"pkcs12", "-export",           "-in",      file(name + ".crt"), "-certfile", file("ca.crt"),
                         "-out",   file(name + ".p12"), "-passout", "pass:segredo"};
        // Without the key the file still opens with the right password, so the refusal tested is
        // about the missing key and not about the password.
        args += withKey ? QStringList{"-inkey", file(name + ".key")} : QStringList{"-nokeys"};
        openssl(args);
        return file(name + ".p12");
    }
    Outcome signedLedger(const QString& pdf, const QString& p12, const QStringList& more = {})
    {
        // `more` goes last on purpose: the wrong-password case repeats --sign-password-file there
        // and counts on the later value being the one used.
        return livros(QStringList{"ledger", "--db", path, "--company", "1", "--from", "01/01/2025", "--to",
                                  "28/02/2025", "--branches", "0,1,2", "--pdf", pdf, "--sign", p12,
                                  "--sign-password-file", password}
                      + more);
    }
    // The validation lines pdfsig prints, one per signature.
    QStringList validations(const QString& pdf)
    {
        QStringList out;
        // Only the text after the first colon is kept, trimmed, so the result is a bare verdict
        // such as "Signature is Valid." and the size of the list is the number of signatures.
        for (const QString& line : run("pdfsig", {pdf}).split('\n'))
            if (line.contains("Signature Validation:")) out << line.section(':', 1).trimmed();
        return out;
    }

    // The path of the file that holds the password, not the password itself.
    QString password;
};

TEST_F(SignedBookTest, TwoSignersBothValidUntilAByteChanges)
{
    const QString pdf = file("razao.pdf");
    Outcome r = signedLedger(pdf, certificate("contador", "MARIANA COSTA LIMA:52998224725"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(validations(pdf), QStringList{"Signature is Valid."});
    EXPECT_TRUE(run("pdfsig", {pdf}).contains("ETSI.CAdES.detached"));
    {
        // the signed attributes: the signing certificate's, and no signing time (the dictionary's /M says it)
        QFile signedFile(pdf);
        ASSERT_TRUE(signedFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = signedFile.readAll();
        // 11 is the length of "/Contents <", so `at` is the first hexadecimal digit of the
        // signature; the text up to the next '>' is decoded to the DER bytes openssl reads.
        const qsizetype at = bytes.lastIndexOf("/Contents <") + 11;
        QFile der(file("assinatura.der"));
        ASSERT_TRUE(der.open(QIODevice::WriteOnly));
        der.write(QByteArray::fromHex(bytes.mid(at, bytes.indexOf('>', at) - at)));
        // Closed before openssl runs, or the tool could read a file whose last bytes are still in
        // the buffer.
        der.close();
        const QString cms = run("openssl", {"cms", "-inform", "DER", "-in", der.fileName(), "-cmsout", "-print"});
        EXPECT_TRUE(cms.contains("signingCertificateV2")) << cms.toStdString();
        EXPECT_FALSE(cms.contains("signingTime"));
    }
    EXPECT_TRUE(run("pdftotext", {pdf, "-"}).contains("RECEITA DE VENDAS"));

    // The second signature goes into the already signed file. It must leave the bytes covered by
    // the first one as they are, or the first verdict below would change.
    r = livros({"assinar", "--db", path, "--company", "1", "--pdf", pdf, "--sign",
                certificate("administrador", "ROBERTO ALVES PEREIRA:39053344705"), "--sign-password-file", password});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(validations(pdf), QStringList({"Signature is Valid.", "Signature is Valid."}));
    int code = -1;
    run("qpdf", {"--check", pdf}, &code);
    EXPECT_EQ(code, 0);

    // one byte of the first page's content changed: neither signature holds
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // "stream\n" takes 7 of the 20 bytes, so the change falls 13 bytes into the stream's data.
    // Flipping the lowest bit with ^ 1 always gives a different byte and keeps the file's length
    // and offsets.
    const qsizetype at = bytes.indexOf("stream\n") + 20;
    bytes[at] = char(bytes[at] ^ 1);
    // readAll() left the position at the end; without going back, the changed copy would be
    // appended after the original.
    f.seek(0);
    f.write(bytes);
    f.close();
    for (const QString& v : validations(pdf)) EXPECT_NE(v, "Signature is Valid.");
}

TEST_F(SignedBookTest, CertificatesASignerMustNotUseAreRefusedAndNothingIsWritten)
{
    struct Case
    {
        const char* why;
        QString p12;
        QStringList more;
        const char* message;
    };
    const QString wrongPassword = file("errada");
    {
        QFile f(wrongPassword);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outra\n");
    }
    // The certificates are issued while this table is built, so c1.p12 and c4.p12 are still there
    // for the checks after the loop.
    const Case cases[] = {
        {"a wrong password",
         certificate("c1", "MARIANA COSTA LIMA:52998224725"),
         {"--sign-password-file", wrongPassword},
         "não confere"},
        {"no private key", certificate("c2", "MARIANA COSTA LIMA:52998224725", "2", false), {}, "chave privada"},
        {"expired", certificate("c3", "MARIANA COSTA LIMA:52998224725", "-1"), {}, "venceu em"},
        {"not a signer", certificate("c4", "FULANO DE TAL:11144477735"), {}, "não é signatário da empresa 1"},
        {"not a file", file("nada.p12"), {}, "Não foi possível abrir o certificado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // One name serves all the cases, so a book left behind by one refusal would also fail the
        // cases after it.
        const QString pdf = file("recusado.pdf");
        const Outcome r = signedLedger(pdf, c.p12, c.more);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // forced, a certificate of someone else signs with a warning
    const QString pdf = file("forcado.pdf");
    const Outcome r = signedLedger(pdf, file("c4.p12"), {"--force"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("aviso: O titular do certificado (FULANO DE TAL, 11144477735)")));
    EXPECT_EQ(validations(pdf), QStringList{"Signature is Valid."});
    // the password never on the command line
    EXPECT_EQ(livros({"ledger", "--db", path, "--company", "1", "--from", "01/01/2025", "--to", "28/02/2025",
                      "--branches", "0", "--csv", file("x.csv"), "--sign", file("c1.p12")})
                  .code,
              2);
}

} // namespace
