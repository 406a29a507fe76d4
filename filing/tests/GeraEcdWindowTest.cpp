// The digital journal's window under the offscreen platform, worked as a user works it.

#include "filing/TF_GeraECD.h"
#include "filing/tests/EcdFixture.h"
#include "forms/MaskedDateEdit.h"
#include "frame/DataModule.h"
#include "frame/testing/RecordingModalUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTableWidget>
#include <QToolButton>

namespace filing {
namespace {

// Drives the real window by setting its fields and clicking its buttons. Members are destroyed in
// reverse order, so the window goes before the module and the recorder it works with.
class GeraEcdWindowTest : public ::testing::Test, protected testing::EcdSuite
{
protected:
    // Stands in for modal boxes and dialogs, which would otherwise wait for a user; the tests read
    // its messages and answer its print dialog.
    frame::testing::RecordingModalUi ui;
    frame::TDataModule_Library module;
    std::unique_ptr<TF_GeraECD> window;

    void SetUp() override
    {
        // The connection and the company come before the window, which is expected to open with
        // company 1 already chosen.
        module.adopt(suite.db);
        module.SetEmpresa(1);
        window = std::make_unique<TF_GeraECD>();
        window->show();
        window->E_DataInicial->setDate(QDate(2025, 1, 1));
        window->E_DataFinal->setDate(QDate(2025, 12, 31));
        window->E_Arquivo->setText(target());
    }
    void TearDown() override
    {
        // The window is released while the connection is still open.
        window.reset();
        module.Database1.close();
    }
};

TEST_F(GeraEcdWindowTest, WritesTheFileTheCommandWrites)
{
    EXPECT_EQ(window->CB_Empresa->currentText(), "1 - ALFA COMERCIO LTDA");
    window->CB_Registrar->setChecked(true);
    window->B_Gera->click();
    // Latin-1 turns each byte into one character, so this compares the files byte for byte and
    // still prints a readable difference.
    EXPECT_EQ(QString::fromLatin1(written()), QString::fromLatin1(testing::golden()));
    EXPECT_TRUE(window->L_Resultado->text().contains(QString::fromUtf8("Diário Geral digital nº 3, 5 lançamentos")))
        << window->L_Resultado->text().toStdString();
    EXPECT_TRUE(window->L_Resultado->text().contains("registrado como entregue"));
    EXPECT_EQ(window->TB_Problemas->rowCount(), 0);
    // Printing serves the list of problems only, and there are none.
    EXPECT_FALSE(window->B_Imprime->isEnabled());
    EXPECT_EQ(scalar("SELECT LIVRO || ' ' || NUMERO_LIVRO FROM LIVROS_LIVRO_ENTREGUE"), "ECD 3");

    // the same period again: refused with the book that holds it, the file untouched
    window->B_Gera->click();
    // Exactly one message also proves that the first, successful run showed no box. The assertion
    // guards the index below.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains(QString::fromUtf8("Diário Geral digital (ECD) nº 3")))
        << ui.messages[0].toStdString();
    EXPECT_EQ(QString::fromLatin1(written()), QString::fromLatin1(testing::golden()));
}

TEST_F(GeraEcdWindowTest, ListsWhatBreaksTheRulesAndPrintsTheList)
{
    // Breaks two rules at once: the book loses a signer, and the CNPJ gets a wrong check digit.
    // For 12345678000195 the second check sum is 237, which leaves 6 modulo 11, so the last digit
    // must be 11 - 6 = 5, not 0.
    server::exec(suite.db, "DELETE FROM LIVROS_SIGNATARIO WHERE CODIGO_QUALIFICACAO = '900'; "
                           "UPDATE VORTA_FIS_EMPRESA SET CGC = '12345678000190' WHERE CODIGO_EMPRESA = 1");
    window->B_Gera->click();
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_TRUE(window->L_Resultado->text().contains(QString::fromUtf8("não foi gravado")));
    // Both problems are reported in one run, the company's before the signers'. Without two rows,
    // item() below would return null.
    ASSERT_EQ(window->TB_Problemas->rowCount(), 2);
    EXPECT_EQ(window->TB_Problemas->item(0, 0)->text(), "Cadastro da empresa");
    EXPECT_EQ(window->TB_Problemas->item(0, 2)->text(), "CNPJ");
    EXPECT_EQ(window->TB_Problemas->item(1, 0)->text(), QString::fromUtf8("Signatários"));
    ASSERT_TRUE(window->B_Imprime->isEnabled());

    const QString pdf = dir.filePath("problemas.pdf");
    // Plays the user's part in the print dialog by sending the pages to a PDF file that can be
    // read back.
    ui.onPrintDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    window->B_Imprime->click();
    QProcess text;
    // Needs the pdftotext program on the machine; "-" sends the text to standard output, and a
    // program that does not start fails the next assertion.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QString::fromUtf8("Problemas do Diário Geral digital (ECD)")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains("01/01/2025 a 31/12/2025"));
    EXPECT_TRUE(printed.contains(QString::fromUtf8("o livro é assinado por um contador")));

    // mended, the list goes and the file is written
    server::exec(suite.db, testing::ecdSigners);
    server::exec(suite.db, "UPDATE VORTA_FIS_EMPRESA SET CGC = '12345678000195' WHERE CODIGO_EMPRESA = 1");
    window->B_Gera->click();
    EXPECT_EQ(window->TB_Problemas->rowCount(), 0);
    EXPECT_TRUE(QFile::exists(target()));
}

} // namespace
} // namespace filing
