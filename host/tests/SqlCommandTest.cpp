// livros sql, run as an administrator runs it.

#include "host/tests/RunLivros.h"
#include "host/tests/SuiteFileTest.h"
#include "server/SuiteServer.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using host::testing::livros;
using host::testing::Outcome;

class SqlCommandTest : public host::testing::SuiteFileTest
{
};

TEST_F(SqlCommandTest, PrintsAHeaderAndTabSeparatedRows)
{
    // The parameters arrive as text and are compared with a number and a date: 01/02/2025 is the
    // first of February, day first.
    Outcome r =
        livros({"sql", "--db", path, "--param", "empresa=1", "--param", "dia=01/02/2025",
                "SELECT ID_LANCAMENTO_CONTABIL, DATA, DATA_CRIACAO, DOCUMENTO, CODIGO_EMPRESA || '' TEXTO "
                "FROM VORTA_FIS.LANCAMENTO_CONTABIL WHERE CODIGO_EMPRESA = :empresa AND DATA >= :dia ORDER BY 1"});
    EXPECT_EQ(r.code, 0) << r.err;
    // A date at midnight prints without its time, one with an hour prints both. Entry 4 has no
    // document, so its field is empty between two tabs and the columns stay aligned.
    EXPECT_EQ(r.out, "ID_LANCAMENTO_CONTABIL\tDATA\tDATA_CRIACAO\tDOCUMENTO\tTEXTO\n"
                     "3\t01/02/2025\t01/02/2025 08:00:00\tTED 7\t1\n"
                     "4\t01/02/2025\t01/02/2025 11:30:00\t\t1\n");
    r = livros(
        {"sql", "--db", path,
         "SELECT VALOR, TO_NUMBER('2,5') N FROM VORTA_FIS.ITEM_LANCAMENTO_CONTABIL WHERE ID_ITEM_LANCAMENTO = 41"});
    // The comma is read as the decimal sign in '2,5', yet the output writes a point.
    EXPECT_EQ(r.out, "VALOR\tN\n10.5\t2.5\n");
}

TEST_F(SqlCommandTest, BadInputIsAClearErrorAndChangesNothing)
{
    // Code 2 is for a command line that can't be run as given; code 1, below, is for a command
    // that was tried and failed.
    Outcome r = livros({"sql", "SELECT 1 FROM DUAL"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("--db")) << r.err;

    r = livros({"sql", "--db", dir.filePath("nao/existe/suite.db"), "SELECT 1 FROM DUAL"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("pasta")) << r.err;
    r = livros({"sql", "--db=" + dir.filePath("com espaço/suite.db"), "SELECT 1 FROM DUAL"}); // a value with spaces
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("pasta")) << r.err;

    r = livros({"sql", "--db", path, "DELETE VORTA_FIS.HISTORICO WHERE ID_HISTORICO = "});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("erro:")) << r.err;

    // The + 0 forces the bound text "abc" to become a number, which is what raises the error.
    r = livros({"sql", "--db", path, "--param", "n=abc", "DELETE VORTA_FIS.HISTORICO WHERE ID_HISTORICO = :n + 0"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("ORA-01722")) << r.err;

    // one command at a time, every parameter bound, and only those
    struct Case
    {
        QStringList args;
        int code;
        const char* said;
    };
    // The second case has two mistakes, :id not in the text and :ident not bound, and expects the
    // first to be reported. In the third the missing name is said in capitals, though the text
    // writes it in small letters.
    const Case cases[] = {
        {{"DELETE FROM VORTA_FIS.HISTORICO WHERE ID_HISTORICO = 1; DELETE FROM VORTA_FIS.HISTORICO"},
         1,
         "mais de um comando"},
        {{"--param", "id=1", "DELETE FROM VORTA_FIS.HISTORICO WHERE ID_HISTORICO = :ident"}, 2, "parâmetro :id"},
        {{"DELETE FROM VORTA_FIS.HISTORICO WHERE ID_HISTORICO = :ident"}, 2, "falta --param IDENT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        r = livros(QStringList{"sql", "--db", path} + c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
    }
    // Both rows are still there, so the first DELETE of the two-command text did not run before
    // the refusal.
    r = livros({"sql", "--db", path, "SELECT COUNT(*) FROM VORTA_FIS.HISTORICO"});
    EXPECT_EQ(r.out, "COUNT(*)\n2\n");

    // a text that starts with a comment is text, after "--" or not
    for (const QStringList& args : {QStringList{"--", "-- quantos\nSELECT COUNT(*) N FROM VORTA_FIS.HISTORICO"},
                                    QStringList{"-- quantos\nSELECT COUNT(*) N FROM VORTA_FIS.HISTORICO"}}) {
        // Without the separating "--", the argument itself begins with two dashes and must not be
        // taken for an option.
        r = livros(QStringList{"sql", "--db", path} + args);
        EXPECT_EQ(r.out, "N\n2\n") << r.err.toStdString();
    }
}

} // namespace
