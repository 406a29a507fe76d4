// The search dialog on the demo database, worked as a user works it.

#include "frame/DataModule.h"
#include "frame/testing/Pictures.h"
#include "frame/testing/RecordingModalUi.h"
#include "frame/testing/X11Keys.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "server/SuiteServer.h"
#include "server/demo/DemoData.h"
#include "server/testing/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lookup;

namespace {

const char* const leafAccounts =
    "SELECT /*8363*/ CONTA \"Conta\", CLASSIFICACAO \"Classificação\", DESCRICAO \"Descrição\" "
    "FROM VORTA_FIS.CONTA_CONTABIL WHERE VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) = 0 "
    "AND (CODIGO_EMPRESA = 1 OR codigo_empresa IN (SELECT codigo_empresa FROM vorta_fis.filial WHERE "
    "codigo_empresa_filial = 1)) ORDER BY CONTA";

class SearchDialogTest : public ::testing::Test
{
protected:
    static QTemporaryDir* dir;
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        server::demo::DemoOptions options;
        options.items = 200;
        server::demo::writeDemoDatabase(dir->filePath("demo.db"), options);
    }
    static void TearDownTestSuite() { delete dir; }

    frame::testing::RecordingModalUi ui;
    frame::TDataModule_Library module;
    sqlite3* db = nullptr;
    TF_PesquisaGlobal5 dialog;

    void SetUp() override
    {
        db = server::openSession(dir->filePath("demo.db"));
        module.adopt(db);
    }
    void TearDown() override
    {
        module.Database1.close();
        server::closeSession(db);
    }
    // Searches with the dialog's current options; returns the rows left in the grid.
    int search(const QString& column, const QString& comparison, const QString& text)
    {
        dialog.ComboBox1->setCurrentText(column);
        dialog.ComboBox2->setCurrentText(comparison);
        dialog.Word_Search->setText(text);
        dialog.Localizar();
        return dialog.Query.recordCount();
    }
};

QTemporaryDir* SearchDialogTest::dir = nullptr;

TEST_F(SearchDialogTest, OneMatchConfirmsAtOnceNoneKeepsTheWindowOpen)
{
    int rowsAfterNothing = -1;
    ui.onShow = [&](QDialog&) {
        EXPECT_EQ(dialog.ComboBox1->currentText(), QString::fromUtf8("Descrição")); // column 3 offered first
        EXPECT_EQ(dialog.ComboBox2->currentText(), "Contendo");
        rowsAfterNothing = search(QString::fromUtf8("Descrição"), "Contendo", "xyz");
        EXPECT_EQ(dialog.result(), QDialog::Rejected); // still open
        search(QString::fromUtf8("Descrição"), "Contendo", "caixa geral");
    };
    frame::TaggedValue account = dialog.Open(leafAccounts, 1, 3, 3, pgStyle::pgWordSearch, QString());
    EXPECT_EQ(rowsAfterNothing, 0);
    EXPECT_EQ(account.toInt(), 1001);
    EXPECT_FALSE(dialog.Query.isOpen());
}

TEST_F(SearchDialogTest, ComparisonsAndLetterCase)
{
    ui.onShow = [&](QDialog&) {
        const int all = dialog.Query.recordCount();
        EXPECT_EQ(search(QString::fromUtf8("Descrição"), "Contendo", ""), all); // every non-null value
        dialog.RadioIdentico->setChecked(true);
        EXPECT_EQ(search(QString::fromUtf8("Descrição"), "Iniciado", "banco"), 0);
        EXPECT_GE(search(QString::fromUtf8("Descrição"), "Iniciado", "BANCO"), 2);
        dialog.RadioMinuscula->setChecked(true);
        EXPECT_GE(search(QString::fromUtf8("Descrição"), "Iniciado", "BANCO"), 2);
        dialog.RadioMaiuscula->setChecked(true);
        EXPECT_EQ(search(QString::fromUtf8("Descrição"), "Finalizado", "c/c"), 2); // ITAU and BRADESCO
        EXPECT_EQ(search("Conta", ">=", "4000"), 15); // the costs and expenses: a number compared as one
        EXPECT_EQ(search(QString::fromUtf8("Descrição"), "Contendo", "D'AGUA"), 0); // an apostrophe is a letter
        EXPECT_TRUE(dialog.Query.isOpen());
    };
    EXPECT_TRUE(dialog.Open(leafAccounts, 1, 3, 3, pgStyle::pgWordSearch, QString()).isNull());
    // the search text and the letter case option stay for the next opening, and so does the
    // list they filter: the box never stands over a list it did not filter
    ui.onShow = [&](QDialog&) {
        EXPECT_EQ(dialog.Word_Search->text(), "D'AGUA");
        EXPECT_TRUE(dialog.RadioMaiuscula->isChecked());
        EXPECT_EQ(dialog.Query.recordCount(), 0);
    };
    dialog.Open(leafAccounts, 1, 3, 3, pgStyle::pgWordSearch, QString());
    ui.onShow = [&](QDialog&) { EXPECT_EQ(dialog.Query.recordCount(), 2); };
    dialog.Word_Search->setText("c/c");
    dialog.Open(leafAccounts, 1, 3, 2, pgStyle::pgWordSearch, QString()); // "Finalizado" as its default
}

TEST_F(SearchDialogTest, RowidIsHiddenAndTheSortStaysForTheNextSearch)
{
    ui.onShow = [&](QDialog&) {
        for (int i = 0; i < dialog.ComboBox1->count(); ++i) EXPECT_NE(dialog.ComboBox1->itemText(i), "ROWID");
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
        dialog.sortBy(2); // the title "Nome"
        dialog.sortBy(2); // twice: still ascending
        EXPECT_EQ(dialog.lines.last(), "ORDER BY \"Nome\"");
        search("Nome", "Contendo", "LTDA");
        EXPECT_EQ(dialog.lines.last(), "ORDER BY \"Nome\"");
        QStringList names;
        for (int r = 0; r < dialog.Query.recordCount(); ++r) names << dialog.Query.valueAt(r, 2).toString();
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(names, sorted);
        dialog.DBGrid1->setCurrentIndex(dialog.DBGrid1->model()->index(3, 1));
        dialog.B_OKClick();
    };
    frame::TaggedValue code =
        dialog.Open("SELECT ROWID, CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Nome\" FROM VORTA_FIN.CLIENTE", 2, 3, 3,
                    pgStyle::pgWordSearch, QString());
    EXPECT_GE(code.toInt(), 1001); // the fourth row's code
}

TEST_F(SearchDialogTest, KeysOfTheWindow)
{
    ui.onShow = [&](QDialog&) {
        dialog.show();
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        dialog.ComboBox1->setCurrentText(QString::fromUtf8("Descrição"));
        dialog.Word_Search->setText("nada disso");
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return); // Enter in the text searches
        EXPECT_EQ(dialog.Query.recordCount(), 0);
        EXPECT_TRUE(dialog.DBGrid1->hasFocus()); // nothing found: the focus goes to the grid
        dialog.Word_Search->setText("banco");
        dialog.Word_Search->setFocus();
        QTest::keyClick(dialog.Word_Search, Qt::Key_F3);
        EXPECT_GE(dialog.Query.recordCount(), 2);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return); // Enter elsewhere confirms
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    };
    EXPECT_FALSE(dialog.Open(leafAccounts, 1, 3, 3, pgStyle::pgWordSearch, QString()).isNull());
    ui.onShow = [&](QDialog&) { QTest::keyClick(&dialog, Qt::Key_Escape); };
    EXPECT_TRUE(dialog.Open(leafAccounts, 1, 3, 3, pgStyle::pgSingle, QString()).isNull());
}

// Keys as a user presses them: the arrow keys move among the case options, Down from the text
// into the list, Enter there takes the row. Columns show their contents whole.
TEST_F(SearchDialogTest, KeysAndColumnsAsAUserMeetsThem)
{
    ui.onShow = [&](QDialog&) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.RadioMaiuscula->setFocus();
        frame::testing::x11Key(dialog.RadioMaiuscula, Qt::Key_Down);
        EXPECT_TRUE(dialog.RadioMinuscula->isChecked());
        frame::testing::x11Key(dialog.RadioMinuscula, Qt::Key_Down);
        EXPECT_TRUE(dialog.RadioIdentico->isChecked());
        frame::testing::x11Key(dialog.RadioIdentico, Qt::Key_Up);
        EXPECT_TRUE(dialog.RadioMinuscula->isChecked());
        // every column as wide as its widest text, the descriptions whole
        const QFontMetrics metrics(dialog.DBGrid1->font());
        int widest = 0;
        for (int r = 0; r < dialog.Query.recordCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(dialog.Query.valueAt(r, 0).toString()));
        EXPECT_GE(dialog.DBGrid1->columnWidth(0), widest);
        frame::testing::keepPicture(dialog, "pesquisa");

        dialog.Word_Search->setFocus();
        QTest::keyClick(dialog.Word_Search, Qt::Key_Down);
        EXPECT_TRUE(dialog.DBGrid1->hasFocus());
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Down); // the second row
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    };
    const frame::TaggedValue chosen = dialog.Open(leafAccounts, 1, 3, 3, pgStyle::pgWordSearch, QString());
    ASSERT_FALSE(chosen.isNull());
    module.Database1.handle();
    EXPECT_NE(chosen.toDouble(), 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
