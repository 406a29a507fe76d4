// The delimited-text export, byte for byte, and its dialog.

#include "db/Database.h"
#include "db/Query.h"
#include "forms/DelimitedExport.h"
#include "forms/TF_Exportar.h"
#include "frame/Failure.h"
#include "frame/LanguageDispatcher.h"
#include "frame/testing/RecordingModalUi.h"
#include "frame/testing/X11Keys.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace forms;

namespace {

// Exports a small query to files in a temporary folder and compares the bytes, first through
// exportDelimited and then through the dialog that calls for a path. SetUp opens the query on the
// suite's session with values chosen to be awkward: separators, line breaks, a null, very large
// and very small numbers, and dates with and without a time. The tests share that open query, so
// the row an export stops on, an edit or a filter stays in force for the rest of the same test.
// Each test gets its own fixture and folder.
class ExportTest : public ::testing::Test
{
protected:
    server::testing::SmallSuite suite;
    db::Database database;
    // Declared after the database it uses, so it is built later and destroyed earlier.
    db::Query rows{database};
    QTemporaryDir dir;

    void SetUp() override
    {
        database.adopt(suite.db);
        // a value's separators go and its line breaks become blanks: a row is one line
        rows.setSql(
            "SELECT 'A;B' || CHR(13) || CHR(10) || 'C' || CHR(10) || 'D' TEXTO, NULL VAZIO, 1234.5 DEBITO, 1500 VALOR, DATA, DATA_CRIACAO, "
            "1E20 GRANDE, 0.000001 PEQUENO "
            "FROM VORTA_FIS.LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO_CONTABIL <= 2 ORDER BY 5");
        rows.open();
    }
    QByteArray file(const QString& name)
    {
        // Opened without the text flag, so "\r\n" reaches the comparison unchanged.
        QFile f(dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// The columns follow this list, not the SELECT. NAO_EXISTE and the lower-case valor match no
// column and are left out with their headings, while TEXTO listed twice is written twice.
const char* const fields = R"([{"campo":"TEXTO","descricao":"Texto"},{"campo":"VAZIO","descricao":"Vazio"},
    {"campo":"DEBITO","descricao":"Débito"},{"campo":"NAO_EXISTE","descricao":"Nada"},{"campo":"VALOR","descricao":"Valor"},
    {"campo":"DATA","descricao":"Data"},{"campo":"DATA_CRIACAO","descricao":"Data Criação"},
    {"campo":"valor","descricao":"minúsculas"},{"campo":"TEXTO","descricao":"De novo"},
    {"campo":"GRANDE","descricao":"Grande"},{"campo":"PEQUENO","descricao":"Pequeno"}])";

TEST_F(ExportTest, TheFileByteForByte)
{
    const QString path = dir.filePath("razao.csv");
    exportDelimited(rows, path, fields);
    // The literal is cut after \xA9 because the b of "bito" is a hex digit and would be read as
    // part of the escape. In the first value the ";" goes and the CR LF pair becomes one blank, as
    // does the lone LF: "AB C D". DATA is at midnight and shows no time; 1E20 and 0.000001 are
    // written without an exponent.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Texto;Vazio;D\xC3\xA9"
        "bito;Valor;Data;Data Cria\xC3\xA7\xC3\xA3o;De novo;Grande;Pequeno;\r\n"
        "AB C D;;1234,5;1500;10/01/2025;10/01/2025 09:15:00;AB C D;100000000000000000000;0,000001;\r\n"
        "AB C D;;1234,5;1500;15/01/2025;15/01/2025 10:00:00;AB C D;100000000000000000000;0,000001;\r\n";
    EXPECT_EQ(file("razao.csv"), expected);
    EXPECT_TRUE(rows.eof()); // left where the writer stopped
    // a second export writes the rows again, and replaces the file without asking
    exportDelimited(rows, path, fields);
    // The query stood at its end, so equal bytes prove that the export goes back to the first row
    // by itself.
    EXPECT_EQ(file("razao.csv"), expected);
}

// A value completed as each row is written (a running balance) is written as completed.
TEST_F(ExportTest, ARowCompletedAsItIsWrittenIsWrittenAsCompleted)
{
    // Called once for each row before its values are written: 1500 + 0.25 gives "1500,25", and a
    // second call on the same row would give "1500,50".
    const auto completeRow = [&] {
        rows.edit();
        rows.field("VALOR").setValue(db::Value(rows.field("VALOR").asDouble() + 0.25));
        // With a time other than midnight the same DATA column is written with its time.
        rows.field("DATA").setValue(db::Value(QDateTime(QDate(2025, 2, 1), QTime(8, 5, 3))));
        rows.post();
    };
    exportDelimited(rows, dir.filePath("completo.csv"),
                    R"([{"campo":"VALOR","descricao":"V"},{"campo":"DATA","descricao":"D"}])", {}, completeRow);
    EXPECT_EQ(file("completo.csv"),
              QByteArray("\xEF\xBB\xBFV;D;\r\n1500,25;01/02/2025 08:05:03;\r\n1500,25;01/02/2025 08:05:03;\r\n"));
}

TEST_F(ExportTest, AnEmptyDataSetGivesTheHeadingsOnly)
{
    // Both rows have VALOR 1500, so this filter leaves none.
    rows.setFilter("VALOR = 7");
    rows.setFiltered(true);
    exportDelimited(rows, dir.filePath("vazio.csv"), R"([{"campo":"TEXTO","descricao":"Texto"}])");
    EXPECT_EQ(file("vazio.csv"), QByteArray("\xEF\xBB\xBFTexto;\r\n"));
}

TEST_F(ExportTest, FailuresSayWhatWentWrongAndLeaveTheOldFile)
{
    const QString path = dir.filePath("bom.csv");
    // A good file is put in place first. The cases with faulty JSON aim at the same path, so they
    // must fail before anything in it is replaced.
    exportDelimited(rows, path, R"([{"campo":"TEXTO","descricao":"Texto"}])");
    const QByteArray good = file("bom.csv");
    struct Case
    {
        const char* json;
        QString path;
        // Text the message must contain besides its common opening.
        const char* cause;
    } cases[] = {
        {R"([{"descricao":"Texto"}])", path, "campo"},
        {R"([{"campo":"TEXTO"}])", path, "descricao"},
        {R"([{"campo":"TEXTO","descricao":"Texto"})", path, ""},
        // the file system's refusals in a sentence of the module's
        {R"([{"campo":"TEXTO","descricao":"Texto"}])", dir.filePath("nao/existe/x.csv"), "/nao/existe não existe."},
        {R"([{"campo":"TEXTO","descricao":"Texto"}])", dir.filePath("bom.csv/x.csv"), "bom.csv não é uma pasta."},
        {R"([{"campo":"TEXTO","descricao":"Texto"}])", dir.path(), "esse caminho é uma pasta."},
        {R"([{"campo":"TEXTO","descricao":"Texto"}])", "   ", "O caminho do arquivo está vazio."},
    };
    for (const Case& c : cases) {
        try {
            exportDelimited(rows, c.path, c.json);
            // Reached only when the export returns without throwing.
            ADD_FAILURE() << c.json << " " << c.path;
        } catch (const frame::Failure& f) {
            EXPECT_TRUE(f.message().startsWith(QString::fromUtf8("Erro ao Gerar Arquivo!") + '\r')) << f.message();
            EXPECT_TRUE(f.message().contains(QString::fromUtf8(c.cause))) << f.message();
        }
    }
    EXPECT_EQ(file("bom.csv"), good);
}

TEST_F(ExportTest, TheDialogAsksForThePathAndReports)
{
    frame::testing::RecordingModalUi ui;
    TF_Exportar dialog;
    dialog.prc_set_query(&rows);
    dialog.prc_set_JsonFields(R"([{"campo":"VALOR","descricao":"Valor"}])");
    dialog.prc_set_formaExportacao(2);
    // The dialog has not been shown, so isVisible would be false for every button; isVisibleTo
    // tells whether the button would appear with it.
    EXPECT_FALSE(dialog.B_Visualiza->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.B_Exportar->isVisibleTo(&dialog));
    dialog.B_ExportarClick();
    EXPECT_EQ(ui.messages.last(),
              QString::fromUtf8("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
    // The answer the recorded save dialog will give, so it has to be set before the click that
    // opens it.
    ui.saveAnswer = dir.filePath("Relatorio.csv");
    dialog.b_arquivoClick();
    EXPECT_EQ(ui.saveDialogs, QStringList{"Relatorio"});
    EXPECT_EQ(dialog.caminho->text(), dir.filePath("Relatorio.csv"));
    dialog.B_ExportarClick();
    EXPECT_EQ(ui.messages.last(), QString::fromUtf8("Exportação realizada com sucesso."));
    EXPECT_EQ(file("Relatorio.csv"), QByteArray("\xEF\xBB\xBFValor;\r\n1500;\r\n1500;\r\n"));
    // The folder of this path does not exist, so the export fails after the dialog has accepted a
    // non-empty path.
    dialog.caminho->setText(dir.filePath("nao/existe.csv/x"));
    dialog.B_ExportarClick();
    EXPECT_TRUE(ui.messages.last().startsWith(QString::fromUtf8("Erro ao Gerar Arquivo!")));
    EXPECT_EQ(ui.icons.back(), frame::ModalUi::Icon::Error);
}

// In English the dialog's buttons keep a key each, and Esc closes it, exporting nothing.
TEST_F(ExportTest, TheDialogInEnglishHasAKeyPerButtonAndEscClosesIt)
{
    frame::LanguageDispatcher language;
    language.setActiveLanguage(3);
    frame::testing::RecordingModalUi ui;
    TF_Exportar dialog;
    QList<QKeySequence> keys;
    for (QToolButton* b : dialog.findChildren<QToolButton*>())
        if (b->isVisibleTo(&dialog) && !b->text().isEmpty()) {
            // The letter after "&" becomes an Alt shortcut; two visible buttons with the same
            // letter would make it ambiguous.
            const QKeySequence key = QKeySequence::mnemonic(b->text());
            EXPECT_FALSE(keys.contains(key)) << b->text().toStdString();
            keys << key;
        }
    // Keeps the test from passing because the loop found no buttons to compare.
    EXPECT_GE(keys.size(), 2);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The key is sent to the path field, not to the dialog, so Esc has to work while the user is
    // typing there.
    frame::testing::x11Key(dialog.caminho, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    language.setActiveLanguage(1);
}

} // namespace
