// The journal window on the demo database, under the offscreen platform, worked as a user
// works it: the show and close-up steps, the branch box of an owner of associated companies,
// the numbering boxes, the checks, and runs from the tool bar.

#include "forms/MaskedDateEdit.h"
#include "forms/TF_Exportar.h"
#include "forms/TF_Preview.h"
#include "forms/TF_SalvarPdfAssinado.h"
#include "frame/DataModule.h"
#include "frame/testing/Pictures.h"
#include "frame/testing/RecordingModalUi.h"
#include "journal/TF_RelDiarioGeral.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "report/PageViewer.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/demo/DemoData.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace journal;
using server::testing::scalar;

namespace {

class JournalWindowTest : public ::testing::Test
{
protected:
    static QTemporaryDir* dir;
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        server::demo::DemoOptions options;
        options.items = 3000;
        server::demo::writeDemoDatabase(dir->filePath("demo.db"), options);
    }
    static void TearDownTestSuite()
    {
        delete lookup::F_PesquisaGlobal5;
        delete dir;
    }

    frame::testing::RecordingModalUi ui;
    frame::TDataModule_Library module;
    sqlite3* db = nullptr;
    std::unique_ptr<TF_RelDiarioGeral> window;

    void SetUp() override
    {
        db = server::openSession(dir->filePath("demo.db"));
        server::exec(db, "SELECT VORTA_SET_NLS_PARAMETERS()");
        module.adopt(db);
    }
    void TearDown() override
    {
        window.reset();
        module.Database1.close();
        server::closeSession(db);
    }

    // Opens the window as the suite would with the session's company.
    TF_RelDiarioGeral& open(int sessionCompany)
    {
        module.SetEmpresa(sessionCompany);
        window = std::make_unique<TF_RelDiarioGeral>();
        window->show();
        return *window;
    }
    void choose(double company)
    {
        const int row = window->DBLookupComboBox1->findData(company);
        ASSERT_GE(row, 0);
        window->DBLookupComboBox1->setCurrentIndex(row);
        emit window->DBLookupComboBox1->activated(row);
    }
    QStringList branchLines() const { return window->MemoFilial->toPlainText().split('\n'); }
    QString counters()
    {
        return scalar(db, "SELECT NUMERO_LIVRO || '/' || ULTIMA_PAGINA FROM VORTA_FIS_CONFIGURACAO_EXERCICIO "
                          "WHERE CODIGO_EMPRESA = 1 AND DATA_INICIO = '2026-01-01 00:00:00'");
    }
    // June 2026 of company 1, every branch.
    void june()
    {
        window->AdrockDateTimeEdit1->setDate(QDate(2026, 6, 1));
        window->AdrockDateTimeEdit2->setDate(QDate(2026, 6, 30));
    }
};

QTemporaryDir* JournalWindowTest::dir = nullptr;

TEST_F(JournalWindowTest, ShowSelectsTheCurrentCompanyAndCloseUpFillsItsBranches)
{
    TF_RelDiarioGeral& w = open(1);
    EXPECT_EQ(w.size(), QSize(522, 377));
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Diário Geral"));
    EXPECT_TRUE(w.B_Exportar->isVisibleTo(&w));
    EXPECT_EQ(w.DBLookupComboBox1->currentText(), "1 - ALFA DISTRIBUIDORA DE ALIMENTOS LTDA");
    // its branches at once, as the ledger window shows them
    EXPECT_EQ(branchLines(), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(w.empresa, 1);
    EXPECT_TRUE(w.CheckBox1->isChecked() && w.CheckBox2->isChecked());
    EXPECT_TRUE(w.Label8->isHidden() && w.Label11->isHidden() && w.CheckBox6->isHidden());

    // an owner of associated companies: its branches without the head office, locked
    choose(2);
    EXPECT_EQ(branchLines(), QStringList{"4"});
    EXPECT_FALSE(w.MemoFilial->isEnabled());
    EXPECT_FALSE(w.b_filial->isEnabled());

    choose(1);
    EXPECT_TRUE(w.MemoFilial->isEnabled() && w.b_filial->isEnabled());
    w.MemoFilial->setPlainText("2");
    choose(1); // the same company again: the box stays as edited
    EXPECT_EQ(branchLines(), QStringList{"2"});

    frame::testing::keepPicture(w, "janela-diario");
}

TEST_F(JournalWindowTest, F3InTheBranchBoxAddsABranchFromTheSearch)
{
    TF_RelDiarioGeral& w = open(1);
    emit w.DBLookupComboBox1->activated(w.DBLookupComboBox1->currentIndex());
    QStringList offered;
    ui.onShow = [&](QDialog& dialog) {
        auto& search = static_cast<lookup::TF_PesquisaGlobal5&>(dialog);
        for (search.Query.first(); !search.Query.eof(); search.Query.next())
            offered << search.Query.field(0).asString() + " " + search.Query.field(1).asString();
        search.Query.setRecNo(2);
        search.B_OKClick();
    };
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QCoreApplication::sendEvent(w.MemoFilial, &f3);
    // the company's active branches that are not associated companies, and the head office
    EXPECT_EQ(offered, (QStringList{"0 <Matriz>", "1 ALFA DISTRIBUIDORA - FILIAL CAMPINAS",
                                    "2 ALFA DISTRIBUIDORA - FILIAL SANTOS"}));
    EXPECT_EQ(branchLines(), (QStringList{"0", "1", "2", "1"})); // added, codes already there not checked
}

TEST_F(JournalWindowTest, NumberingBoxesShowTheStoredCounters)
{
    TF_RelDiarioGeral& w = open(1);
    june();
    w.CheckBox5->click();
    EXPECT_FALSE(w.Label8->isHidden() || w.Label9->isHidden() || w.Label10->isHidden() || w.Label11->isHidden());
    EXPECT_EQ(w.Label8->text(), "6");
    EXPECT_EQ(w.Label11->text(), "41"); // the stored last page + 1

    // no fiscal year holds the last day: book 0, first page 1
    w.AdrockDateTimeEdit2->setDate(QDate(2027, 1, 31));
    w.CheckBox2->click(); // any of the three boxes reloads the counters
    EXPECT_EQ(w.Label8->text(), "0");
    EXPECT_EQ(w.Label11->text(), "1");

    // "Gravar numeração " keeps its check mark while hidden
    w.CheckBox6->setChecked(true);
    w.CheckBox5->click();
    EXPECT_TRUE(w.CheckBox6->isHidden());
    EXPECT_TRUE(w.readRequest().writeNumbering);

    // another print stores new counters meanwhile: the window shows them when it is active again
    w.CheckBox5->click();
    june();
    w.CheckBox2->click();
    ASSERT_EQ(w.Label11->text(), "41");
    const auto storeLastPage = [this](int page) {
        server::exec(db, QString("UPDATE VORTA_FIS_CONFIGURACAO_EXERCICIO SET ULTIMA_PAGINA = %1 WHERE "
                                 "CODIGO_EMPRESA = 1 AND DATA_INICIO = '2026-01-01 00:00:00'")
                             .arg(page));
    };
    storeLastPage(70);
    QEvent activation(QEvent::ActivationChange);
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::sendEvent(&w, &activation);
    EXPECT_EQ(w.Label11->text(), "71");
    storeLastPage(40); // the database as the other tests find it
}

TEST_F(JournalWindowTest, ChecksShowTheirMessages)
{
    TF_RelDiarioGeral& w = open(1);
    emit w.DBLookupComboBox1->activated(w.DBLookupComboBox1->currentIndex());
    june();
    w.AdrockDateTimeEdit1->clear(); // the empty mask
    w.B_Visualiza->click();
    w.AdrockDateTimeEdit1->setDate(QDate(2026, 7, 1));
    w.B_Visualiza->click();
    june();
    w.MemoFilial->clear();
    w.B_Imprime->click();
    w.MemoFilial->setPlainText("0\n9");
    w.B_Exportar->click();
    EXPECT_EQ(ui.messages,
              (QStringList{"Data Inicial ou Data Final Inválida!", "Data Inicial não pode ser maior que a Data Final!",
                           "É necessário informar a filial!", "Filial (9) não cadastrada para empresa informada!"}));
    EXPECT_TRUE(ui.shownModally.isEmpty());
    EXPECT_FALSE(w.BotaoClicado);
}

TEST_F(JournalWindowTest, PagesPrintedFromThePreviewAreWrittenBack)
{
    TF_RelDiarioGeral& w = open(1);
    emit w.DBLookupComboBox1->activated(w.DBLookupComboBox1->currentIndex());
    june();
    w.CheckBox5->click();
    w.CheckBox6->setChecked(true);
    const QString stored = counters();
    ASSERT_EQ(stored, "6/40");

    // a preview alone uses no pages
    int pages = 0;
    ui.onShow = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<forms::TF_Preview&>(dialog);
        preview.NumEdit1Enter(); // the first entry of the page field produces the pages
        pages = preview.ppViewer1->pageCount();
    };
    w.B_Visualiza->click();
    ASSERT_GT(pages, 1);
    EXPECT_EQ(counters(), "6/40");

    // printed from the preview window, its pages are the book's
    QTemporaryDir out;
    ui.onPrintDialog = [&](QPrinter& printer) { printer.setOutputFileName(out.filePath("diario.pdf")); };
    ui.onShow = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<forms::TF_Preview&>(dialog);
        preview.NumEdit1Enter();
        preview.B_ImprimeClick();
        preview.B_ImprimeClick(); // a second copy carries the same page numbers: no more pages used
    };
    w.B_Visualiza->click();
    EXPECT_EQ(counters(), QString("6/%1").arg(40 + pages));
    EXPECT_TRUE(QFile::exists(out.filePath("diario.pdf")));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('\n').toStdString();
}

TEST_F(JournalWindowTest, ExportWritesTheElevenColumns)
{
    TF_RelDiarioGeral& w = open(1);
    emit w.DBLookupComboBox1->activated(w.DBLookupComboBox1->currentIndex());
    june();
    w.CheckBox2->click(); // without the analytic column in print; the export keeps it
    QTemporaryDir out;
    const QString path = out.filePath("diario.csv");
    ui.onShow = [&](QDialog& dialog) {
        auto& exportar = dynamic_cast<forms::TF_Exportar&>(dialog);
        exportar.caminho->setText(path);
        exportar.B_ExportarClick();
    };
    w.B_Exportar->click();
    EXPECT_EQ(ui.messages, QStringList{"Exportação realizada com sucesso."});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(
        lines.value(0),
        QString::fromUtf8("Seq;Obj;Filial;Conta;Documento;Histórico;Analítico;Débito;Crédito;Usuário;Data Criação;"));
    EXPECT_GT(lines.size(), 20);
}

// Runs a program of the system; its exit code.
int run(const QString& program, const QStringList& args, QString* out = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

TEST_F(JournalWindowTest, TermsAndASignedDigitalBookFromThePrintsMenu)
{
    // the accountant's certificate, made for the test
    const QString key = dir->filePath("a1.key"), crt = dir->filePath("a1.crt"), p12 = dir->filePath("a1.p12");
    ASSERT_EQ(run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", crt, "-days",
                              "2", "-subj", "/C=BR/CN=MARIANA COSTA LIMA:52998224725"}),
              0);
    ASSERT_EQ(run("openssl", {"pkcs12", "-export", "-inkey", key, "-in", crt, "-out", p12, "-passout", "pass:segredo"}),
              0);

    TF_RelDiarioGeral& w = open(1);
    june();
    // a volume's terms need its counters, and closing it, its counters stored
    w.CheckBox5->setChecked(true);
    w.CheckBox6->setChecked(true);
    const QString pdf = dir->filePath("diario-assinado.pdf");
    const auto fill = [&](const char* password) {
        ui.onShow = [=](QDialog& d) {
            auto& dialog = dynamic_cast<forms::TF_SalvarPdfAssinado&>(d);
            EXPECT_TRUE(dialog.digital->isChecked()); // the digital book is what a signed PDF usually is
            dialog.certificado->setText(p12);
            dialog.senha->setText(password);
            dialog.accept();
        };
    };
    ui.saveAnswer = pdf;

    fill("errada");
    w.A_SalvarPdfAssinado->trigger();
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.messages.last().contains(QString::fromUtf8("não confere"))) << ui.messages.last().toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(ui.saveDialogs.isEmpty()); // refused before the file is asked

    fill("segredo");
    w.A_SalvarPdfAssinado->trigger();
    EXPECT_EQ(ui.printDialogs, 0);
    ASSERT_TRUE(QFile::exists(pdf)) << ui.messages.join('\n').toStdString();
    EXPECT_TRUE(ui.messages.last().contains("assinada(s) por MARIANA COSTA LIMA")) << ui.messages.last().toStdString();
    QString said;
    run("pdfsig", {pdf}, &said);
    EXPECT_TRUE(said.contains("Signature is Valid.")) << said.toStdString();
    run("pdftotext", {"-enc", "UTF-8", "-f", "1", "-l", "1", pdf, "-"}, &said);
    EXPECT_TRUE(said.startsWith("TERMO DE ABERTURA")) << said.toStdString();
    EXPECT_FALSE(w.signedPdf()); // the next "Imprime" prints as before

    // the terms on a printed book, from the same menu, through the print dialog (June is in the
    // volume just delivered: July)
    w.CheckBox6->setChecked(false);
    w.AdrockDateTimeEdit1->setDate(QDate(2026, 7, 1));
    w.AdrockDateTimeEdit2->setDate(QDate(2026, 7, 31));
    const QString printed = dir->filePath("diario-com-termos.pdf");
    ui.onShow = [](QDialog& d) {
        auto& dialog = dynamic_cast<forms::TF_SalvarPdfAssinado&>(d);
        EXPECT_TRUE(dialog.termos->isChecked() && dialog.digital->isHidden() && dialog.certificado->isHidden());
        dialog.accept();
    };
    ui.onPrintDialog = [&](QPrinter& printer) { printer.setOutputFileName(printed); };
    w.A_ImprimirComTermos->trigger();
    EXPECT_EQ(ui.printDialogs, 1);
    run("pdftotext", {"-enc", "UTF-8", "-f", "1", "-l", "1", printed, "-"}, &said);
    EXPECT_TRUE(said.startsWith("TERMO DE ABERTURA")) << said.toStdString();
    EXPECT_EQ(w.printTerms().terms, false);
}

} // namespace
