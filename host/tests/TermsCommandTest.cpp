// The terms from the command line: refused without the company's facts, and the digital book
// whose terms state the file's own pages.

#include "host/tests/RunLivros.h"
#include "host/tests/SuiteFileTest.h"
#include "server/SqlExec.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using host::testing::livros;
using host::testing::Outcome;

// Runs pdftotext over pages first to last, both included and counted from 1. The final "-" sends
// the text to standard output, and simplified() folds line breaks and runs of blanks into single
// spaces, so the tests can match a phrase however the page wraps or spaces it.
QString pdfText(const QString& pdf, int first, int last)
{
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", "-f", QString::number(first), "-l", QString::number(last), pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Reads the count from pdfinfo's "Pages:" line: "Pages:   5" is cut at the colon, trimmed and
// gives 5. Without such a line the result is -1, which fails the caller's minimum.
int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:")) return line.section(':', 1).trimmed().toInt();
    return -1;
}

// Returns what qpdf writes to standard output; the exit code goes to the caller only when a
// pointer is given.
QByteArray qpdf(const QStringList& args, int* code = nullptr)
{
    QProcess p;
    p.start("qpdf", args);
    p.waitForFinished(60000);
    if (code) *code = p.exitCode();
    return p.readAllStandardOutput();
}

// What a PDF/A-2b validator checks first, read back with qpdf (no PDF/A validator installs
// here): a file qpdf finds sound, not encrypted, with a document ID, XMP metadata naming
// PDF/A-2b whose title is the document's, an sRGB output intent and every font embedded.
QStringList archivalProblems(const QString& pdf)
{
    QStringList problems;
    int code = -1;
    qpdf({"--check", pdf}, &code);
    if (code != 0) problems << "qpdf --check";
    // In version 1 of qpdf's JSON the objects are keyed by their reference, such as "12 0 R". The
    // lookups below rely on that: the text of a reference found in one object is the key of the
    // next.
    const QJsonObject objects =
        QJsonDocument::fromJson(qpdf({"--json=1", "--json-key=objects", pdf})).object().value("objects").toObject();
    const QJsonObject trailer = objects.value("trailer").toObject();
    if (!trailer.contains("/ID") || trailer.contains("/Encrypt")) problems << "trailer";
    const QJsonObject catalog = objects.value(trailer.value("/Root").toString()).toObject();
    // --show-object takes the bare object number, so "12 0 R" is cut to "12". The stream is asked
    // for decoded, since the entries are searched for as plain text.
    const QString metadata = qpdf(
        {"--show-object=" + catalog.value("/Metadata").toString().section(' ', 0, 0), "--filtered-stream-data", pdf});
    const QString title = objects.value(trailer.value("/Info").toString()).toObject().value("/Title").toString();
    // The title is escaped because XMP is XML: "A & B" stands there as "A &amp; B". Each entry not
    // found adds a problem of its own.
    for (const QString& entry :
         {QString("<pdfaid:part>2</pdfaid:part>"), QString("<pdfaid:conformance>B</pdfaid:conformance>"),
          "<rdf:li xml:lang=\"x-default\">" + title.toHtmlEscaped() + "</rdf:li>"})
        if (!metadata.contains(entry)) problems << "metadata without " + entry;
    const QJsonArray intents = catalog.value("/OutputIntents").toArray();
    // With no intent the lookups run on an empty object and end up as the "output intent" problem,
    // rather than indexing an empty array.
    const QJsonObject intent = intents.isEmpty() ? QJsonObject() : intents[0].toObject();
    const QJsonObject profile = objects.value(intent.value("/DestOutputProfile").toString()).toObject();
    // An RGB profile has three colour components, hence the 3.
    if (intent.value("/S").toString() != "/GTS_PDFA1" || profile.value("/N").toInt() != 3) problems << "output intent";
    // One problem is added per font descriptor without a TrueType font program, so the list can
    // name the same problem several times.
    for (const QJsonValue& object : objects) {
        const QJsonObject o = object.toObject();
        if (o.value("/Type").toString() == "/FontDescriptor" && !o.contains("/FontFile2"))
            problems << "font not embedded";
    }
    return problems;
}

class TermsCommandTest : public host::testing::SuiteFileTest
{
protected:
    // Each call prints the same company, period and branches; only the output file and the extra
    // options differ.
    Outcome journal(const QString& pdf, const QStringList& more)
    {
        return livros(QStringList{"journal", "--db", path, "--company", "1", "--from", "01/01/2025", "--to",
                                  "28/02/2025", "--branches", "0,1,2", "--pdf", pdf}
                      + more);
    }
    // Takes several statements in one text, and closes its session before the next command opens
    // the database.
    void fill(const QString& sql)
    {
        sqlite3* db = server::openSession(path);
        server::exec(db, sql);
        server::closeSession(db);
    }
};

// The stages build on one database and must keep their order: each refusal is followed by the
// facts it asked for, and the delivered volume stored halfway is what the last checks run into.
TEST_F(TermsCommandTest, RefusedUntilTheCompanysFactsAreFilledIn)
{
    const QString pdf = dir.filePath("diario.pdf");
    // All the missing facts must be named in one refusal, and no file left behind.
    Outcome r = journal(pdf, {"--terms", "--numbering"});
    EXPECT_EQ(r.code, 1);
    for (const char* what : {"o registro da empresa (LIVROS.EMPRESA_REGISTRO)", "um CNPJ válido",
                             "o contador entre os signatários", "o responsável legal"})
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(what))) << what << ": " << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    // closing a volume needs its counters stored
    r = journal(pdf, {"--digital-book", "--numbering"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("--numbering --write-numbering")) << r.err.toStdString();

    // Fills in everything about the company but leaves the accountant's CRC null, so the next
    // refusal must name that gap and no longer the registration.
    fill("UPDATE VORTA_FIS_EMPRESA SET CGC = '12345678000195' WHERE CODIGO_EMPRESA = 1;"
         "INSERT INTO LIVROS_EMPRESA_REGISTRO (CODIGO_EMPRESA, NOME_EMPRESARIAL, UF, CODIGO_MUNICIPIO, MUNICIPIO, "
         "ENDERECO, NIRE, DATA_ARQUIVAMENTO) VALUES (1, 'ALFA COMERCIO LIMITADA', 'SP', '3550308', 'SAO PAULO', "
         "'RUA A, 1', '35212345678', '2009-03-17 00:00:00');"
         "INSERT INTO LIVROS_SIGNATARIO (ID_SIGNATARIO, CODIGO_EMPRESA, NOME, CPF_CNPJ, QUALIFICACAO, "
         "CODIGO_QUALIFICACAO, CRC, UF_CRC, RESPONSAVEL_LEGAL) VALUES "
         "(1, 1, 'MARIANA COSTA LIMA', '52998224725', 'CONTADOR', '900', NULL, 'SP', 0)");
    r = journal(pdf, {"--terms", "--numbering"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("o CRC do contador MARIANA COSTA LIMA"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("EMPRESA_REGISTRO)")) << r.err.toStdString();

    // The UPDATE has no WHERE and runs while the accountant is the only signatory; the legal
    // representative is added after it.
    fill("UPDATE LIVROS_SIGNATARIO SET CRC = 'SP-123456/O-8';"
         "INSERT INTO LIVROS_SIGNATARIO (ID_SIGNATARIO, CODIGO_EMPRESA, NOME, CPF_CNPJ, QUALIFICACAO, "
         "CODIGO_QUALIFICACAO, RESPONSAVEL_LEGAL) VALUES (2, 1, 'ROBERTO ALVES PEREIRA', '39053344705', "
         "'ADMINISTRADOR', '205', 1)");

    // the digital book: one file from its opening term to its closing term, both stating its pages
    r = journal(pdf, {"--digital-book", "--numbering", "--write-numbering"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const int pages = pdfPages(pdf);
    // An opening term, at least one page of entries and a closing term.
    ASSERT_GE(pages, 3);
    EXPECT_EQ(archivalProblems(pdf), QStringList());
    const QString plain = dir.filePath("comum.pdf");
    ASSERT_EQ(journal(plain, {}).code, 0);
    EXPECT_EQ(archivalProblems(plain).size(), 4); // a book for printing is no PDF/A
    // One arg() call replaces both %1: a file of 5 pages must state 5 sheets, numbered 1 to 5.
    const QString sheets = QString("este livro %1 folhas, numeradas seguidamente de 1 a %1,").arg(pages);
    const QString opening = pdfText(pdf, 1, 1), closing = pdfText(pdf, pages, pages);
    EXPECT_TRUE(opening.startsWith("TERMO DE ABERTURA") && opening.contains(sheets)) << opening.toStdString();
    EXPECT_TRUE(opening.contains(QString::fromUtf8("servirá de DIÁRIO GERAL nº 3"))) << opening.toStdString();
    EXPECT_TRUE(opening.contains("CNPJ: 12.345.678/0001-95 SAO PAULO - SP"));
    EXPECT_TRUE(closing.startsWith("TERMO DE ENCERRAMENTO") && closing.contains(sheets)) << closing.toStdString();
    for (const char* signer : {"ROBERTO ALVES PEREIRA", "ADMINISTRADOR", "CPF: 390.533.447-05", "MARIANA COSTA LIMA",
                               "CONTADOR", "CPF: 529.982.247-25", "CRC: SP-123456/O-8"})
        EXPECT_TRUE(closing.contains(signer)) << signer;
    // The opening term counts as page 1, so the first page of entries carries number 2.
    EXPECT_TRUE(pdfText(pdf, 2, 2).endsWith(QString::fromUtf8("Página:2"))) << pdfText(pdf, 2, 2).toStdString();
    // volume 2 had pages used: the digital book is volume 3, its pages stored with its terms and
    // the volume recorded as delivered
    const auto value = [&](const QString& sql) {
        QProcess q;
        q.start(LIVROS_EXECUTABLE, {"sql", "--db", path, sql});
        q.waitForFinished(60000);
        // The first line of the output is skipped as the heading; only the first row of the result
        // is returned.
        return QString::fromUtf8(q.readAllStandardOutput()).section('\n', 1, 1);
    };
    // The stored last page counts both terms: a file of 5 pages gives "3/5".
    EXPECT_EQ(value("SELECT NUMERO_LIVRO || '/' || ULTIMA_PAGINA FROM VORTA_FIS.CONFIGURACAO_EXERCICIO"),
              QString("3/%1").arg(pages));
    EXPECT_EQ(value("SELECT LIVRO || ' ' || NUMERO_LIVRO || ' ' || TO_CHAR(DATA_INICIAL, 'DD/MM/YYYY') || ' ' || "
                    "TO_CHAR(DATA_FINAL, 'DD/MM/YYYY') FROM LIVROS.LIVRO_ENTREGUE"),
              "DIARIO 3 01/01/2025 28/02/2025");
    // those days are in a delivered book: a second numbered book of them is refused, and the
    // next numbered print opens volume 4
    r = journal(dir.filePath("de-novo.pdf"), {"--numbering", "--write-numbering"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("já foi entregue no Diário Geral nº 3"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("de-novo.pdf")));
    // The same period passes here without --write-numbering. With no opening term before it, the
    // first page of entries is page 1 of the new volume.
    ASSERT_EQ(journal(dir.filePath("vol4.pdf"), {"--numbering"}).code, 0);
    EXPECT_TRUE(pdfText(dir.filePath("vol4.pdf"), 1, 1).endsWith(QString::fromUtf8("Página:1")));
}

} // namespace
