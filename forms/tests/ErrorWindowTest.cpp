// The error window on a real session: a failure escaping a window's handler worded by the
// server, the technical information on the clipboard, Enter closing, the online-accounting
// path with its inconsistency list, and a connection that is gone.

#include "db/DatabaseError.h"
#include "forms/TF_Erro.h"
#include "forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "frame/DataModule.h"
#include "frame/FailureDispatcher.h"
#include "frame/testing/Pictures.h"
#include "frame/testing/RecordingModalUi.h"
#include "server/SqlExec.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace forms;
using server::testing::scalar;

namespace {

// Feeds failures through the application's dispatcher into a real error window and checks what a
// user would see. SetUp gives the data module the suite's session and installs a handler that
// passes each dispatched exception to window.Translate. A test then throws through fail, and the
// onShow hook copies the text or the inconsistency list as the window is shown. The tests compare
// those copies with the recorded window titles and with the rows left on the server.
class ErrorWindowTest : public ::testing::Test
{
protected:
    server::testing::SmallSuite suite;
    frame::TDataModule_Library module;
    frame::testing::RecordingModalUi ui;
    TF_Erro window;
    QString shown; // the text the error window showed
    QString inconsistencyFooter;
    // -1 means that no list has been shown, which a list with 0 rows could not tell apart.
    int inconsistencyRows = -1;

    void SetUp() override
    {
        module.adopt(suite.db);
        frame::FailureDispatcher::install([this](const std::exception& e) { window.Translate(e); });
        // The error window belongs to the fixture and is known by its address. The inconsistency
        // list is created elsewhere, so it is known by its type and its values are copied while it
        // is at hand.
        ui.onShow = [this](QDialog& w) {
            if (&w == &window) shown = window.Memo1->toPlainText();
            if (auto* list = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia*>(&w)) {
                inconsistencyRows = list->Q_Inconsistencia.recordCount();
                inconsistencyFooter = list->footer->text();
                frame::testing::keepPicture(*list, "inconsistencias");
            }
        };
    }
    // The installed handler captures this fixture, so it has to go before the fixture and its
    // window are destroyed.
    void TearDown() override { frame::FailureDispatcher::reset(); }

    // A failure escaping a window's handler.
    void fail(const QString& message)
    {
        // The guard catches the exception and hands it to the installed handler; without it the
        // throw would end the test itself.
        frame::FailureDispatcher::guard([&] { throw db::DatabaseError(message); });
    }
    void pending(int rows)
    {
        // One arg call fills both %1 places, so each row has its own number twice: 3 rows give 100
        // to 102 and 'NF 100' to 'NF 102'. With 0 nothing is inserted.
        for (int i = 0; i < rows; ++i)
            server::exec(suite.db, QString("INSERT INTO VORTA_FIS_INCONSISTENCIA_PENDENTE VALUES (1, '2025-01-10', %1, "
                                           "'NOTA', 'NF %1', 'conta inexistente')")
                                       .arg(100 + i));
    }
};

TEST_F(ErrorWindowTest, AFailureIsShownAsTheServerWordsIt)
{
    fail("ORA-01722: invalid number");
    EXPECT_EQ(ui.shownModally, QStringList{"Mensagem"});
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Número inválido:"))) << shown.toStdString();
    EXPECT_EQ(window.sMensagemTecnica, "ORA-01722: invalid number");

    window.Copiarinformaestcnicas1Click();
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    ASSERT_EQ(lines.size(), 6); // five lines, each ended by a line break
    EXPECT_EQ(lines[0], "****** Mensagem Exibida ******");
    // This also proves that the shown text is a single line, since a break in it would have been
    // split here too.
    EXPECT_EQ(lines[1], shown);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], QString::fromUtf8("****** Mensagem Técnica ******"));
    EXPECT_EQ(lines[4], "ORA-01722: invalid number");
    EXPECT_EQ(lines[5], "");

    frame::testing::keepPicture(window, "janela-erro");
}

TEST_F(ErrorWindowTest, EnterClosesTheWindow)
{
    window.show();
    QApplication::setActiveWindow(&window);
    // Starting from Rejected, the Accepted below can only come from the key.
    window.setResult(QDialog::Rejected);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(ErrorWindowTest, OnlineAccountingFailureListsTheInconsistencies)
{
    struct Case
    {
        const char* name;
        const char* message;
        int pendingRows;
        bool listed;
    } cases[] = {
        {"marker anywhere", "erro na CTB_ONLINE", 1, true},
        {"marker after an error number", "ORA-20100: CTB_ONLINE - falhou", 3, true},
        {"nothing recorded: nothing shown", "ORA-20100: CTB_ONLINE - falhou", 0, false},
        {"marker in lower case: a plain failure", "ORA-20100: ctb_online - falhou", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty table, so the number of rows listed is exactly its own
        // pendingRows.
        server::exec(suite.db, "DELETE FROM VORTA_FIS_INCONSISTENCIA_PENDENTE");
        pending(c.pendingRows);
        ui.shownModally.clear();
        // Without this reset the count from the case before could pass for this one's.
        inconsistencyRows = -1;
        fail(QString::fromUtf8(c.message));
        if (c.listed) {
            EXPECT_EQ(ui.shownModally, QStringList{QString::fromUtf8("Inconsistências Contábeis")});
            EXPECT_EQ(inconsistencyRows, c.pendingRows);
            EXPECT_EQ(inconsistencyFooter, QString("Total: %1").arg(c.pendingRows));
        } else {
            EXPECT_FALSE(ui.shownModally.contains(QString::fromUtf8("Inconsistências Contábeis")));
        }
        // The comparison is case-sensitive, so only the last case expects the plain error window.
        // With the marker and 0 rows, neither window appears.
        EXPECT_EQ(ui.shownModally.contains("Mensagem"), QString(c.message).contains("ctb_online"));
        // the server's record is cleared whatever happened
        EXPECT_EQ(scalar(suite.db, "SELECT COUNT(*) FROM VORTA_FIS_INCONSISTENCIA_CONTABILIZACAO"), "0");
        if (!QString(c.message).contains("ctb_online")) {
            EXPECT_EQ(scalar(suite.db, "SELECT COUNT(*) FROM VORTA_FIS_INCONSISTENCIA_PENDENTE"), "0");
        }
    }
}

TEST_F(ErrorWindowTest, WithoutAConnectionTheRawMessageIsShown)
{
    module.Database1.close(); // the connection is gone: the server cannot word the message
    fail("ORA-03113: end-of-file on communication channel");
    EXPECT_EQ(ui.shownModally, QStringList{"Mensagem"});
    // The match is exact, unlike the prefix checked for a translated message: nothing may be added
    // to the raw text.
    EXPECT_EQ(shown, "ORA-03113: end-of-file on communication channel");
}

} // namespace
