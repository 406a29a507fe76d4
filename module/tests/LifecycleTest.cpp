// The module's life as the exports drive it, with the module linked in.

#include "forms/TF_Erro.h"
#include "frame/DataModule.h"
#include "frame/Helpers.h"
#include "frame/ModuleApplication.h"
#include "frame/Toolkit.h"
#include "frame/testing/RecordingModalUi.h"
#include "journal/TF_RelDiarioGeral.h"
#include "ledger/TF_RelRazaoContabil.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "module/ModuleEntry.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QApplication>
#include <QThread>
#include <gtest/gtest.h>

using namespace frame;
using frame::testing::RecordingModalUi;
using server::testing::SmallSuite;

namespace {

// Gives each test its own host database and a started, connected module. The test framework runs
// TearDown before it destroys the fixture's members, so libExit lets go of the connection while
// the host's database object still exists.
class LifecycleTest : public ::testing::Test
{
protected:
    SmallSuite host;
    RecordingModalUi ui;
    void SetUp() override
    {
        // The log is static and outlives a test, so lines from earlier tests must go before
        // start-up is recorded.
        entry::lifecycleLog().clear();
        entry::startup();
        entry::dbSync(host.db);
    }
    void TearDown() override
    {
        // A null data module means the test has already called libExit, which must not run twice.
        // The local clock is reset because it is static state that would leak into the next test.
        if (DataModule_Library) entry::libExit();
        ModuleApplication::setLocalClock(nullptr);
    }
    // The local clock, at a distance from the server's clock (which reads whole seconds: start
    // early in a second, so that the module reads the same second right after).
    static void localClockAt(qint64 msecsFromServer)
    {
        while (QTime::currentTime().msec() > 300) QThread::msleep(20);
        // The server time is read once and captured by value, so the local clock stands still at
        // that moment plus the offset. Starting at or below 300 ms leaves about 700 ms before the
        // server's second changes and shifts the difference.
        const QDateTime server = DataServidor();
        ModuleApplication::setLocalClock([=] { return server.addMSecs(msecsFromServer); });
    }
};

// That is 10,800,000 ms, or 3 of a day's 24 hours.
constexpr qint64 tolerance = 3 * 3600 * 1000; // 0.125 day

TEST_F(LifecycleTest, StartUpCreatesTheModuleObjectsInOrder)
{
    EXPECT_EQ(entry::lifecycleLog(), (QStringList{"toolkit initialised", "create F_PesquisaGlobal5", "create F_Erro",
                                                  "create DataModule_Library"}));
    EXPECT_EQ(lookup::F_PesquisaGlobal5->windowTitle(), "Pesquisa ");
    EXPECT_EQ(forms::F_Erro->windowTitle(), "Mensagem");
    EXPECT_EQ(entry::shortDateFormat(), "dd/MM/yyyy");
    EXPECT_TRUE(DataModule_Library->Database1.isAdopted());
}

TEST_F(LifecycleTest, ClocksExactlyAtTheToleranceShowTheModalWindow)
{
    // Exactly three hours ahead or behind still counts as within the tolerance, so the limit is
    // inclusive on both sides.
    for (qint64 offset : {tolerance, -tolerance}) {
        localClockAt(offset);
        entry::openLedger(true);
    }
    EXPECT_EQ(ui.shownModally, (QStringList{QString::fromUtf8("Razão Contábil"), QString::fromUtf8("Razão Contábil")}));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(ledger::F_RelRazaoContabil, nullptr); // freed after showing
}

TEST_F(LifecycleTest, ClocksBeyondTheToleranceWarnAndNeverShowTheWindow)
{
    // when the warning shows, the window exists (created, handlers run) and is hidden
    ui.onMessage = [](const QString&) {
        // ASSERT_NE leaves only this lambda when it fails, which is enough to keep the next line
        // from dereferencing null.
        ASSERT_NE(journal::F_RelDiarioGeral, nullptr);
        EXPECT_FALSE(journal::F_RelDiarioGeral->isVisible());
    };
    // One second past the limit, 10,801,000 ms either way, is the smallest step that a server
    // clock of whole seconds can show.
    for (qint64 offset : {tolerance + 1000, -tolerance - 1000}) {
        localClockAt(offset);
        entry::openJournal(true);
        EXPECT_EQ(journal::F_RelDiarioGeral, nullptr); // then freed
    }
    EXPECT_EQ(ui.messages,
              (QStringList{QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."),
                           QString::fromUtf8("Data/hora do servidor é muito diferente do computador local.")}));
    EXPECT_EQ(ui.icons[0], ModalUi::Icon::Warning);
    EXPECT_TRUE(ui.shownModally.isEmpty());
}

TEST_F(LifecycleTest, ModelessWindowsShowWithoutClockCheckAndStay)
{
    // Twelve hours apart, a modal opening would warn; the empty message list below shows that the
    // modeless path does not compare the clocks.
    localClockAt(tolerance * 4);
    entry::openLedger(false);
    auto* first = ledger::F_RelRazaoContabil;
    entry::openLedger(false);
    auto* second = ledger::F_RelRazaoContabil;
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(ui.messages.isEmpty());
    second->close(); // closing hides; the window stays owned by the module
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(ledger::F_RelRazaoContabil, second);
    // The three objects that libExit releases do not include report windows, so the test deletes
    // both itself, while the data module still exists.
    delete first;
    delete second;
}

TEST_F(LifecycleTest, LibExitFreesInOrderThenFinalisesTheToolkit)
{
    QStringList destroyed;
    // The signal is emitted from the QObject destructor, when the derived part is already gone, so
    // the handlers touch only the global pointer and the local list.
    QObject::connect(lookup::F_PesquisaGlobal5, &QObject::destroyed, [&] {
        destroyed << "F_PesquisaGlobal5";
        EXPECT_EQ(lookup::F_PesquisaGlobal5, nullptr); // the reference is cleared first
    });
    QObject::connect(forms::F_Erro, &QObject::destroyed, [&] { destroyed << "F_Erro"; });
    QObject::connect(DataModule_Library, &QObject::destroyed, [&] { destroyed << "DataModule_Library"; });
    entry::lifecycleLog().clear();
    entry::libExit();
    EXPECT_EQ(destroyed, (QStringList{"F_PesquisaGlobal5", "F_Erro", "DataModule_Library"}));
    EXPECT_EQ(entry::lifecycleLog().last(), "toolkit finalised");
    EXPECT_FALSE(toolkitInitialised());
    // the host's connection was only detached
    EXPECT_EQ(server::testing::scalar(host.db, "SELECT COUNT(*) FROM DUAL"), "1");
}

} // namespace
