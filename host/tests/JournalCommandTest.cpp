// livros journal, run as a batch job runs it: the request from the options, the run's
// messages, the files it writes and the counters it stores.

#include "host/tests/RunLivros.h"
#include "host/tests/SuiteFileTest.h"
#include "server/SuiteServer.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using host::testing::Outcome;

class JournalCommandTest : public host::testing::SuiteFileTest
{
protected:
    Outcome journal(const QStringList& options)
    {
        return host::testing::livros(QStringList{"journal", "--db", path, "--company", "1", "--from", "01/01/2025",
                                                 "--to", "31/01/2025", "--branches", "0,1,2"}
                                     + options);
    }
    QString stored()
    {
        sqlite3* db = server::openSession(path);
        const QString value = server::testing::scalar(
            db, "SELECT NUMERO_LIVRO || '/' || ULTIMA_PAGINA FROM VORTA_FIS_CONFIGURACAO_EXERCICIO");
        server::closeSession(db);
        return value;
    }
};

TEST_F(JournalCommandTest, WritesTheBookAndStoresItsPages)
{
    const QString csv = dir.filePath("diario.csv");
    Outcome r = journal({"--no-analytic", "--csv", csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6); // the headings and January's five items
    EXPECT_EQ(lines[3],
              QString::fromUtf8("1;10;;1102;NF 200;PAGAMENTO NF 200 COMPRA DE MERCADORIA ;DAB - 501;300;;JOAO;"
                                "15/01/2025 10:00:00;"));

    // printed with the numbering: the page follows the stored last page (40), which moves on
    const QString dump = dir.filePath("diario.txt");
    r = journal({"--numbering", "--write-numbering", "--dump", dump});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("<Todas>"));
    QFile d(dump);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(d.readAll()).contains("|41\n"));
    EXPECT_EQ(stored(), "2/41");
}

TEST_F(JournalCommandTest, RefusalsExitWithOneAndBadArgumentsWithTwo)
{
    const QString csv = dir.filePath("diario.csv");
    struct Case
    {
        QStringList options;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"--branches", "0,7", "--csv", csv}, 1, "Filial (7) não cadastrada para empresa informada!"},
        {{"--from", "01/02/2025", "--csv", csv}, 1, "Data Inicial não pode ser maior que a Data Final!"},
        {{"--branches", "", "--csv", csv}, 1, "É necessário informar a filial!"},
        {{"--company", "4", "--csv", csv}, 1, "Empresa 4 não encontrada"},
        {{"--to", "31/02/2025", "--csv", csv}, 2, "--to"},
        {{"--csv", csv, "--pdf", dir.filePath("d.pdf")}, 2, "--csv, --pdf ou --dump"},
        {{"--range", "1:2", "--csv", csv}, 2, "--range"},
        {{"extra", "--csv", csv}, 2, "extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const Outcome r = journal(c.options); // a repeated option takes its last value
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(csv));
    }
    const Outcome help = host::testing::livros({"journal", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("--no-cost-object"));
}

} // namespace
