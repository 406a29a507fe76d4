// livros ledger, run as a batch job runs it: the request from the options, the run's
// messages, the delimited-text file.

#include "host/tests/RunLivros.h"
#include "host/tests/SuiteFileTest.h"
#include "server/SuiteServer.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using host::testing::Outcome;

class LedgerCommandTest : public host::testing::SuiteFileTest
{
protected:
    Outcome ledger(const QStringList& options)
    {
        return host::testing::livros(QStringList{"ledger", "--db", path, "--company", "1"} + options);
    }
    QStringList csvLines(const QString& file) const
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
    }
};

TEST_F(LedgerCommandTest, ExportsTheLedgerOfTheOptions)
{
    const QString csv = dir.filePath("razao.csv");
    Outcome r = ledger(
        {"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0,1,2", "--range", "1101:1101", "--csv", csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringList lines = csvLines(csv);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].contains(";1101;") && lines[1].contains(";1100;")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(";50;1050;JOAO;15/01/2025 10:00:00;")) << lines[2].toStdString();

    r = ledger({"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0,1,2", "--kind", "objeto", "--summary",
                "--filter-analytic", "DAF:701:701", "--csv", csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    lines = csvLines(csv);
    EXPECT_EQ(lines, (QStringList{"Classificação;Lançamentos;Débito;Crédito;Saldo;", " - ;1;0;250;-250;"}));
}

TEST_F(LedgerCommandTest, AttributeBoxReadsAsInTheWindow)
{
    const QString dump = dir.filePath("razao.txt");
    const Outcome r = ledger({"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0,1,2", "--attribute-level",
                              "2", "--attribute-code", "7", "--dump", dump});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(dump);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // the level's name as the suite is configured, the code and its description
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("|Canal: 7 - CANAL VAREJO\n"));
}

TEST_F(LedgerCommandTest, RefusalsExitWithOneAndBadArgumentsWithTwo)
{
    const QString csv = dir.filePath("razao.csv");
    struct Case
    {
        QStringList options;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0", "--company", "nan", "--csv", csv},
         2,
         "--company espera números"},
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0,7", "--csv", csv},
         1,
         "Filial (7) não cadastrada para empresa informada!"},
        // a failure of the server is worded as the windows word it, the raw text after it
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "1a", "--csv", csv},
         1,
         "erro: Número inválido: um valor informado"},
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0", "--company", "4294967297", "--csv", csv},
         2,
         "--company espera o código de uma empresa"},
        {{"--from", "01/02/2025", "--to", "31/01/2025", "--branches", "0", "--csv", csv},
         1,
         "Data Inicial não pode ser maior que a Data Final!"},
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "", "--csv", csv},
         1,
         "É necessário informar a filial!"},
        {{"--from", "32/01/2025", "--to", "31/01/2025", "--branches", "0", "--csv", csv}, 2, "--from"},
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0"}, 2, "--csv"},
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0", "--kind", "conta", "--filter-account", "1:2",
          "--csv", csv},
         2,
         "--filter-account"},
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0", "--range", "1", "--csv", csv}, 2, "DE:ATÉ"},
        // paths: a folder that is not there, the database itself
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0", "--csv", "nao/existe/razao.csv"},
         1,
         "não existe"},
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0", "--pdf", path}, 2, "próprio banco de dados"},
        // numbers a field could never hold
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0", "--range", "nan:nan", "--csv", csv},
         2,
         "--range espera números"},
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0", "--range", "-inf:inf", "--csv", csv},
         2,
         "--range espera números"},
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0", "--range", "0:1e300", "--csv", csv},
         2,
         "--range espera números"},
        // the window offers "Incluir Objetos Filhos" with the cost-object kind only
        {{"--from", "01/01/2025", "--to", "31/01/2025", "--branches", "0", "--children", "--csv", csv},
         2,
         "--children"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const Outcome r = ledger(c.options);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(csv));
    }
    const Outcome help = ledger({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("--write-numbering"));
}

} // namespace
