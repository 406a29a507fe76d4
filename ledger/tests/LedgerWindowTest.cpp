// The ledger window on the demo database, under the offscreen platform, worked as a user
// works it: what the show steps choose, what each control shows, hides or clears, the height
// adjustment, the searches and a run from the tool bar.

#include "base/ScopeExit.h"
#include "forms/MaskedDateEdit.h"
#include "forms/RadioGroup.h"
#include "forms/TF_Exportar.h"
#include "forms/TF_Preview.h"
#include "forms/TNumEdit.h"
#include "frame/DataModule.h"
#include "frame/Failure.h"
#include "frame/testing/Pictures.h"
#include "frame/testing/RecordingModalUi.h"
#include "ledger/TF_RelRazaoContabil.h"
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
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ledger;

namespace {

class LedgerWindowTest : public ::testing::Test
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
    std::unique_ptr<TF_RelRazaoContabil> window;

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
    TF_RelRazaoContabil& open(int sessionCompany)
    {
        module.SetEmpresa(sessionCompany);
        window = std::make_unique<TF_RelRazaoContabil>();
        window->show();
        return *window;
    }

    QStringList branchLines() const { return window->MemoFilial->toPlainText().split('\n'); }

    // The search dialog, when it shows, picks the row whose first column reads `first`
    // (or cancels when `first` is empty).
    void pickInSearch(const QString& first)
    {
        ui.onShow = [first](QDialog& w) {
            auto& search = static_cast<lookup::TF_PesquisaGlobal5&>(w);
            if (first.isEmpty()) return;
            for (search.Query.first(); !search.Query.eof(); search.Query.next())
                if (search.Query.field(0).asString() == first) {
                    search.B_OKClick();
                    return;
                }
            ADD_FAILURE() << "no row " << first.toStdString();
        };
    }
};

QTemporaryDir* LedgerWindowTest::dir = nullptr;

TEST_F(LedgerWindowTest, ShowChoosesTheOwnerOfABranchCompanyAndTheConfiguredAttributes)
{
    TF_RelRazaoContabil& w = open(3); // a branch company of company 1
    EXPECT_EQ(w.DBLookupComboBox1->currentData().toDouble(), 1);
    EXPECT_EQ(w.DBLookupComboBox1->currentText(), "1-ALFA DISTRIBUIDORA DE ALIMENTOS LTDA");
    EXPECT_EQ(branchLines(), (QStringList{"0", "1", "2"})); // the head office included
    EXPECT_TRUE(w.MemoFilial->isEnabled());
    EXPECT_TRUE(w.b_filial->isEnabled());
    EXPECT_EQ(w.empresa, 1);
    EXPECT_EQ(w.AdrockDateTimeEdit1->date(), QDate::currentDate());
    EXPECT_EQ(w.AdrockDateTimeEdit2->date(), QDate::currentDate());
    EXPECT_EQ(w.AdrockRadioGroup1->itemIndex(), 0);

    // the suite shows the cost-object attributes under its own names
    EXPECT_FALSE(w.PnlAtributo->isHidden());
    EXPECT_EQ(w.cxRGAtributo->itemCaption(0), "Região");
    EXPECT_EQ(w.cxRGAtributo->itemCaption(2), "Projeto");
    EXPECT_EQ(w.cxRGAtributo->itemIndex(), 0);
    EXPECT_TRUE(w.PnlAtributoN[0]->isEnabled());
    EXPECT_FALSE(w.PnlAtributoN[1]->isEnabled());
    EXPECT_FALSE(w.EditAtributo[2]->isEnabled());
    for (QLabel* l : w.lbDescricaoAtributo) EXPECT_EQ(l->text(), "<Todos>");

    // the filters' ranges are hidden until their boxes are checked
    EXPECT_TRUE(w.accountFilterRange->isHidden());
    EXPECT_TRUE(w.objectFilterRange->isHidden());
    EXPECT_TRUE(w.analyticFilterRange->isHidden());
    EXPECT_TRUE(w.ChkBxIncluirObjetosFilhosOpcoesImpressao->isHidden());
}

TEST_F(LedgerWindowTest, CompanyChangeFillsAndLocksTheBranchList)
{
    TF_RelRazaoContabil& w = open(1);
    auto choose = [&](double company) {
        const int row = w.DBLookupComboBox1->findData(company);
        ASSERT_GE(row, 0);
        w.DBLookupComboBox1->setCurrentIndex(row);
        emit w.DBLookupComboBox1->activated(row);
    };
    choose(2); // an affiliate registered as a branch of company 1
    EXPECT_EQ(branchLines(), QStringList{"4"});
    EXPECT_FALSE(w.MemoFilial->isEnabled());
    EXPECT_FALSE(w.b_filial->isEnabled());

    choose(1);
    EXPECT_EQ(branchLines(), (QStringList{"0", "1", "2"}));
    EXPECT_TRUE(w.MemoFilial->isEnabled());
    w.MemoFilial->setPlainText("2");
    choose(1); // the same company again: the list stays as edited
    EXPECT_EQ(branchLines(), QStringList{"2"});
}

// A session's company the user may not see shows no company, and the window refuses to make a
// book: never the book of the list's first company under an empty box.
TEST_F(LedgerWindowTest, ACompanyOutsideTheListIsRefusedNotReplaced)
{
    TF_RelRazaoContabil& w = open(7); // not permitted to this user
    EXPECT_EQ(w.DBLookupComboBox1->currentIndex(), -1);
    EXPECT_TRUE(w.MemoFilial->toPlainText().isEmpty());
    for (QToolButton* button : {w.B_Visualiza, w.B_Imprime}) {
        ui.messages.clear();
        ui.shownModally.clear();
        button->click();
        EXPECT_EQ(ui.messages,
                  QStringList{QString::fromUtf8("Empresa 7 não encontrada entre as empresas permitidas.")});
        EXPECT_TRUE(ui.shownModally.isEmpty()); // no preview
        EXPECT_EQ(ui.printDialogs, 0);
    }
}

TEST_F(LedgerWindowTest, KindChoosesItsRangeAndTheFiltersOffered)
{
    TF_RelRazaoContabil& w = open(1);
    w.NumEdit2->setValue(15);
    w.NumEdit10->setValue(20);
    w.CheckBox4->click(); // "Filtrar Objeto de Custo" while the kind is accounts
    ASSERT_FALSE(w.objectFilterRange->isHidden());

    struct Case
    {
        int kind;
        bool account, object, analytic, childrenShown, orderShown;
    };
    const Case cases[] = {
        {1, true, false, true, true, false},
        {2, true, true, false, false, false},
        {3, false, true, true, false, true},
        {0, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        w.AdrockRadioGroup1->button(c.kind)->click();
        for (int k = 0; k < 4; ++k) EXPECT_EQ(w.kindRows[k]->isHidden(), k != c.kind);
        EXPECT_EQ(w.CheckBox2->isEnabled(), c.account);
        EXPECT_EQ(w.CheckBox4->isEnabled(), c.object);
        EXPECT_EQ(w.CheckBox3->isEnabled(), c.analytic);
        EXPECT_EQ(w.ChkBxIncluirObjetosFilhosEspecie->isHidden(), !c.childrenShown);
        EXPECT_EQ(w.PnlOrdem->isHidden(), !c.orderShown);
        if (c.kind == 1) {
            EXPECT_EQ(w.NumEdit2->text(), "");
            EXPECT_EQ(w.NumEdit10->text(), "");
            EXPECT_FALSE(w.CheckBox4->isChecked());
            EXPECT_TRUE(w.objectFilterRange->isHidden());
        }
        if (c.kind == 3) {
            EXPECT_EQ(w.ARdGOrdenacao->itemIndex(), 0);
        }
    }

    // the order clears the classification range
    w.AdrockRadioGroup1->button(3)->click();
    w.Edit1->setText("1.01");
    w.Edit2->setText("2");
    w.ARdGOrdenacao->button(1)->click();
    EXPECT_EQ(w.Edit1->text(), "");
    EXPECT_EQ(w.Edit2->text(), "");

    // the analytical filter starts from the first origin; the kind's origin empties its range
    w.CheckBox3->click();
    EXPECT_FALSE(w.ComboBox2->isHidden());
    EXPECT_EQ(w.ComboBox2->currentIndex(), 0);
    w.AdrockRadioGroup1->button(2)->click();
    w.NumEdit5->setValue(5);
    emit w.ComboBox1->activated(2);
    EXPECT_EQ(w.NumEdit5->text(), "");

    // grouping
    EXPECT_FALSE(w.CheckBox8->isEnabled());
    w.CheckBox7->click();
    EXPECT_TRUE(w.CheckBox8->isEnabled());
    w.CheckBox8->click();
    w.CheckBox7->click();
    EXPECT_FALSE(w.CheckBox8->isEnabled());
    EXPECT_FALSE(w.CheckBox8->isChecked());
}

TEST_F(LedgerWindowTest, PanelsChangeTheHeightByTheirDesignHeights)
{
    TF_RelRazaoContabil& w = open(1);
    const int window = w.height(), group = w.GroupBox1->height();

    w.AdrockRadioGroup1->button(3)->click();
    EXPECT_EQ(w.height(), window + 20);
    EXPECT_EQ(w.GroupBox1->height(), group + 20);
    w.AdrockRadioGroup1->button(0)->click();
    EXPECT_EQ(w.height(), window);

    w.AdrockDateTimeEdit2->setDate(QDate(2026, 6, 30));
    w.CheckBox5->click();
    EXPECT_EQ(w.height(), window + 37);
    EXPECT_EQ(w.GroupBox1->height(), group + 37);
    EXPECT_EQ(w.lbNumeroLivro->text(), "12");
    EXPECT_EQ(w.lbPaginaInicial->text(), "251");
    w.CheckBox6->click();
    w.CheckBox5->click();
    EXPECT_EQ(w.height(), window);
    EXPECT_TRUE(w.PnlNumero->isHidden());
    EXPECT_TRUE(w.CheckBox6->isChecked()) << "hiding keeps the tick";

    w.CBAtributo->click();
    EXPECT_EQ(w.height(), window + 83);
    w.CBAtributo->click();
    EXPECT_EQ(w.GroupBox1->height(), group);
}

TEST_F(LedgerWindowTest, SearchesFillTheirTargets)
{
    TF_RelRazaoContabil& w = open(1);
    const QString account =
        server::testing::scalar(db, "SELECT MIN(CONTA) FROM VORTA_FIS_CONTA_CONTABIL WHERE CONTA > 1000");

    pickInSearch(account);
    w.SpeedButton8->click();
    EXPECT_EQ(w.NumEdit1->value(), account.toDouble());
    EXPECT_EQ(ui.shownModally.size(), 1);

    pickInSearch(QString()); // cancelled: nothing changes
    w.SpeedButton8->click();
    EXPECT_EQ(w.NumEdit1->value(), account.toDouble());

    // F3 in a field runs its button's search
    pickInSearch(account);
    w.NumEdit7->setFocus();
    QTest::keyClick(w.NumEdit7, Qt::Key_F3);
    EXPECT_EQ(w.NumEdit7->value(), account.toDouble());

    // the branch and counterpart lists take the picked code as a new line, twice if need be
    pickInSearch("2");
    w.b_filial->click();
    w.b_filial->click();
    EXPECT_EQ(branchLines(), (QStringList{"0", "1", "2", "2", "2"}));
    pickInSearch(account);
    w.b_descContraPartida->click();
    EXPECT_EQ(w.MemoDescContraPartida->toPlainText(), account);

    // an attribute search that picks "<Todos>" sets code 0 and its label
    pickInSearch("20");
    w.b_PesquisaAtributo[0]->click();
    EXPECT_EQ(w.EditAtributo[0]->value(), 20);
    EXPECT_EQ(w.lbDescricaoAtributo[0]->text(), "SUL");
    pickInSearch("0");
    w.b_PesquisaAtributo[0]->click();
    EXPECT_EQ(w.EditAtributo[0]->value(), 0);
    EXPECT_EQ(w.lbDescricaoAtributo[0]->text(), "<Todos>");
}

TEST_F(LedgerWindowTest, InactiveCostObjectIsRefusedWithAWarning)
{
    TF_RelRazaoContabil& w = open(1);
    w.AdrockRadioGroup1->button(1)->click();
    w.NumEdit2->setValue(221); // inactive
    EXPECT_THROW(w.costObjectExit(w.NumEdit2), frame::Abort);
    EXPECT_EQ(ui.messages, QStringList{"Objeto de Custo não esta Ativo!!"});
    w.NumEdit2->setValue(99999); // unknown: passes
    w.costObjectExit(w.NumEdit2);
    EXPECT_EQ(ui.messages.size(), 1);
}

TEST_F(LedgerWindowTest, ExportButtonRunsTheLedgerThroughTheExportDialog)
{
    TF_RelRazaoContabil& w = open(1);
    const QString path = dir->filePath("resumo.csv");
    ui.onShow = [&](QDialog& dialog) {
        auto& exportar = dynamic_cast<forms::TF_Exportar&>(dialog);
        exportar.caminho->setText(path);
        exportar.B_ExportarClick();
    };
    w.AdrockDateTimeEdit1->setDate(QDate(2026, 6, 1));
    w.AdrockDateTimeEdit2->setDate(QDate(2026, 6, 30));
    w.NumEdit7->setValue(999999999);
    w.CheckBox7->click(); // "Agrupar todos"
    w.bExportarPDF->click();
    EXPECT_EQ(ui.messages, QStringList{"Exportação realizada com sucesso."});
    EXPECT_EQ(w.Edit1->text(), "0");
    EXPECT_EQ(w.Edit2->text(), "9999999999999999");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.value(0).endsWith("Classificação;Lançamentos;Débito;Crédito;Saldo;"));
    EXPECT_GT(lines.size(), 10);

    // a refusal: the error box, the focus on the branch list
    ui.messages.clear();
    w.MemoFilial->setPlainText("0\n99");
    w.bExportarPDF->click();
    EXPECT_EQ(ui.messages, QStringList{"Filial (99) não cadastrada para empresa informada!"});
}

TEST_F(LedgerWindowTest, ClosingThePreviewWhileItProducesLeavesTheWindowUsable)
{
    TF_RelRazaoContabil& w = open(1);
    w.AdrockDateTimeEdit1->setDate(QDate(2025, 1, 1));
    w.AdrockDateTimeEdit2->setDate(QDate(2026, 12, 31));
    w.NumEdit7->setValue(999999999);
    QList<int> pagesShown;
    bool closeEarly = true;
    ui.onShow = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<forms::TF_Preview&>(dialog);
        QTimer user; // the user closes the window with its first pages on screen
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (closeEarly && preview.ppViewer1->pageCount() >= 2) preview.reject();
        });
        user.start(0);
        preview.NumEdit1Enter();
        EXPECT_FALSE(preview.producing());
        pagesShown << preview.ppViewer1->pageCount();
    };
    w.B_Visualiza->click();
    EXPECT_FALSE(w.BotaoClicado) << "the window takes clicks again";
    closeEarly = false;
    w.B_Visualiza->click(); // "Visualiza" again: the whole book
    ASSERT_EQ(pagesShown.size(), 2);
    EXPECT_LT(pagesShown[0], 5);
    EXPECT_GT(pagesShown[1], pagesShown[0] + 10);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    w.B_Sair->click(); // the module's window closes and nothing is left waiting
    EXPECT_FALSE(w.isVisible());
}

TEST_F(LedgerWindowTest, InEnglishTheToolBarTurnsAndTheWindowsOwnCaptionsStay)
{
    module.siLangDispatcher_Main.setActiveLanguage(3);
    TF_RelRazaoContabil& w = open(1);
    EXPECT_EQ(w.B_Visualiza->text(), "&View");
    EXPECT_EQ(w.B_Imprime->text(), "&Print");
    EXPECT_EQ(w.B_Sair->text(), "Ex&it");         // Alt+X is "E&xportar"'s
    EXPECT_EQ(w.B_Exportar->text(), "E&xportar"); // no entry in any language
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Razão Contábil"));
    frame::testing::keepPicture(w, "janela-razao-en");
    module.siLangDispatcher_Main.setActiveLanguage(1);
    EXPECT_EQ(w.B_Visualiza->text(), "&Visualiza");
}

TEST_F(LedgerWindowTest, PreviewProducesTheDetailedLedgerAndACancelledPrintPrintsNothing)
{
    TF_RelRazaoContabil& w = open(1);
    w.AdrockDateTimeEdit1->setDate(QDate(2026, 6, 1));
    w.AdrockDateTimeEdit2->setDate(QDate(2026, 6, 30));
    w.NumEdit7->setValue(999999999);
    int pages = 0;
    QString status;
    ui.onShow = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<forms::TF_Preview&>(dialog);
        preview.NumEdit1Enter(); // the first entry of the page field produces the pages
        pages = preview.ppViewer1->pageCount();
        status = preview.L_Status->text();
        preview.resize(1200, 800);
        preview.outline->expandToDepth(1);
        frame::testing::keepPicture(preview, "visualizacao");
    };
    w.B_Visualiza->click();
    EXPECT_GT(pages, 1);
    EXPECT_EQ(status, QString("Página 1 de %1").arg(pages));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('\n').toStdString();

    ui.printAnswer = false;
    w.B_Imprime->click();
    EXPECT_EQ(ui.printDialogs, 1);
    EXPECT_EQ(ui.shownModally.size(), 1) << "only the preview was shown";
    EXPECT_FALSE(w.BotaoClicado);
}

// A failure while the preview reads the rest of the rows (the first account read already)
// closes the preview and is shown as the window's message, not thrown through its events.
TEST_F(LedgerWindowTest, AFailureWhileThePreviewReadsTheRestIsShown)
{
    // an item of the month's last account that the counterpart routine cannot read
    const QString item = server::testing::scalar(
        db, "SELECT I.ID_ITEM_LANCAMENTO FROM VORTA_FIS_ITEM_LANCAMENTO_CONTABIL I "
            "JOIN VORTA_FIS_LANCAMENTO_CONTABIL L ON L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL "
            "JOIN VORTA_FIS_CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = I.CODIGO_CONTA_CONTABIL "
            "WHERE L.CODIGO_EMPRESA = 1 AND L.DATA >= '2026-06-01' AND L.DATA < '2026-07-01' "
            "AND IFNULL(I.ID_FILIAL, 0) IN (0, 1, 2) ORDER BY C.CONTA DESC LIMIT 1");
    ASSERT_FALSE(item.isEmpty());
    const auto setId = [&](const QString& from, const QString& to) {
        server::exec(db, QString("UPDATE VORTA_FIS_ITEM_LANCAMENTO_CONTABIL SET ID_ITEM_LANCAMENTO = %1 "
                                 "WHERE ID_ITEM_LANCAMENTO = %2")
                             .arg(to, from));
    };
    setId(item, "'x1'");
    auto restore = base::onExit([&] { setId("'x1'", item); }); // the suite's other tests share the file

    TF_RelRazaoContabil& w = open(1);
    w.AdrockDateTimeEdit1->setDate(QDate(2026, 6, 1));
    w.AdrockDateTimeEdit2->setDate(QDate(2026, 6, 30));
    w.NumEdit7->setValue(999999999);
    bool closed = false;
    ui.onShow = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<forms::TF_Preview&>(dialog);
        // the pages are produced from the window's own loop, as on the screen
        QTimer::singleShot(0, &preview, [&preview] { preview.NumEdit1Enter(); });
        preview.exec();
        closed = !preview.isVisible();
    };
    w.B_Visualiza->click();
    EXPECT_TRUE(closed);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains("ORA-01722")) << ui.messages[0].toStdString();
}

} // namespace
