// The module library loaded as the host loads it, its five exports called in the host's order.

#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/demo/DemoData.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

// The sanitizer build's leak check, off for this program: it unloads the module, and what the
// module's unload leaves in the toolkit (a string) can no longer be traced to its code.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

namespace {

QStringList visibleTitles()
{
    QStringList titles;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) titles << w->windowTitle();
    return titles;
}

TEST(Exports, TheHostLoadsSynchronisesOpensAndReleasesTheModule)
{
    QTemporaryDir dir;
    sqlite3* host = server::openSession(dir.filePath("suite.db"));
    server::testing::SmallSuite::fill(host);
    server::exec(host,
                 "INSERT INTO VORTA_VORTA_SESSION VALUES ('*BDE*LANGUAGE', '1', 1), ('*BDE*DEFAULT COMPANY', '1', 2)");

    void* module = dlopen(LIVROS_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(module, "DBSync"));
    auto ledger = reinterpret_cast<void (*)(void*, std::uint8_t)>(dlsym(module, "Ex_F_RelRazaoContabil"));
    auto journal = reinterpret_cast<void (*)(void*, std::uint8_t)>(dlsym(module, "Ex_F_RelDiarioGeral"));
    auto ecd = reinterpret_cast<void (*)(void*, std::uint8_t)>(dlsym(module, "Ex_F_GeraECD"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(module, "LibExit"));
    ASSERT_TRUE(dbSync && ledger && journal && ecd && libExit);
    // nothing else of the module is visible to the host
    EXPECT_EQ(dlsym(module, "_ZN5frame5entry7startupEv"), nullptr);

    dbSync(nullptr, host, nullptr);
    EXPECT_EQ(server::testing::scalar(host, "SELECT COUNT(*) FROM VORTA_VORTA_SESSION"), "0"); // consumed

    ledger(nullptr, 0); // not modal: shown, and the call returns at once
    EXPECT_TRUE(visibleTitles().contains(QString::fromUtf8("Razão Contábil")));
    ecd(nullptr, 0);
    EXPECT_TRUE(visibleTitles().contains(QString::fromUtf8("Diário Geral digital (ECD)")));

    // modal: the call returns when the user closes the window
    QString seen;
    QTimer closer; // the window takes its time to show (its creation runs pending events first)
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            closer.stop();
            seen = w->windowTitle();
            w->close();
        }
    });
    closer.start();
    journal(nullptr, 1);
    EXPECT_EQ(seen, QString::fromUtf8("Diário Geral"));

    libExit();
    dlclose(module);
    // the host's connection is still its own
    EXPECT_EQ(server::testing::scalar(host, "SELECT COUNT(*) FROM VORTA_FIS_EMPRESA"), "5");
    server::closeSession(host);
}

} // namespace

namespace {

// Closes every modal window the module shows, keeping what each said.
class ModalCloser
{
public:
    ModalCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            if (auto* memo = w->findChild<QPlainTextEdit*>("Memo1")) said << memo->toPlainText();
            else if (auto* box = qobject_cast<QMessageBox*>(w)) said << box->text();
            else said << w->windowTitle();
            w->close();
        });
        m_timer.start();
    }
    QStringList said;

private:
    QTimer m_timer;
};

TEST(Exports, NoFailureLeavesTheModule)
{
    QTemporaryDir dir;
    // a database of another program: not a suite database
    sqlite3* foreign = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath("other.db").toUtf8().constData(), &foreign), SQLITE_OK);
    server::exec(foreign, "CREATE TABLE NOTAS (ID INTEGER)");

    void* module = dlopen(LIVROS_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(module, "DBSync"));
    auto ledger = reinterpret_cast<void (*)(void*, std::uint8_t)>(dlsym(module, "Ex_F_RelRazaoContabil"));
    auto journal = reinterpret_cast<void (*)(void*, std::uint8_t)>(dlsym(module, "Ex_F_RelDiarioGeral"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(module, "LibExit"));

    ModalCloser closer;
    dbSync(nullptr, foreign, nullptr); // the adoption fails inside the module
    ASSERT_FALSE(closer.said.isEmpty());
    EXPECT_TRUE(closer.said.first().contains(QString::fromUtf8("não é de um banco de dados da suíte")))
        << closer.said.join('\n').toStdString();
    const qsizetype afterSync = closer.said.size();
    ledger(nullptr, 1);
    journal(nullptr, 1);
    EXPECT_GT(closer.said.size(), afterSync) << "the failures of both windows are shown";
    libExit();
    dlclose(module);
    // the host goes on, and its database is its own
    EXPECT_EQ(server::testing::scalar(foreign, "SELECT COUNT(*) FROM NOTAS"), "0");
    sqlite3_close(foreign);
}

} // namespace

namespace {

// A user at the ledger window opened by the host: "Visualiza", the preview closed while it
// still produces, "Visualiza" again to the end, then "Sair". The host's call returns and the
// module unloads; a hang here would leave the test to its time limit.
TEST(Exports, ThePreviewClosedWhileProducingLeavesTheModuleToItsHost)
{
    QTemporaryDir dir;
    server::demo::DemoOptions options;
    options.items = 3000;
    server::demo::writeDemoDatabase(dir.filePath("demo.db"), options);
    sqlite3* host = server::openSession(dir.filePath("demo.db"));

    void* module = dlopen(LIVROS_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(module, "DBSync"));
    auto ledger = reinterpret_cast<void (*)(void*, std::uint8_t)>(dlsym(module, "Ex_F_RelRazaoContabil"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(module, "LibExit"));
    dbSync(nullptr, host, nullptr);

    enum Step { FirstView, CloseEarly, SecondView, CloseAtTheEnd, Leave, Done } step = FirstView;
    QStringList statuses;      // the preview's status line when it was closed
    QPointer<QWidget> preview; // the user clicks again once the closed preview is gone
    // the clicks are queued: each opens a modal loop of its own, in which this timer goes on
    auto click = [](QWidget* window, const char* button) {
        QMetaObject::invokeMethod(window->findChild<QAbstractButton*>(button), "click", Qt::QueuedConnection);
    };
    QTimer user;
    user.setInterval(5);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (clock.elapsed() > 30000) { // stuck: every window closed, so that the test ends, and fails
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(top)) {
                    dialog->show(); // a hidden dialog ends no loop
                    dialog->reject();
                }
            return;
        }
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        const bool inPreview = w->objectName() == "F_Preview";
        const QString status = inPreview ? w->findChild<QLabel*>("L_Status")->text() : QString();
        switch (step) {
        case FirstView:
        case SecondView:
            if (inPreview || preview) return;
            w->findChild<QLineEdit*>("AdrockDateTimeEdit1")->setText("01/01/2025");
            w->findChild<QLineEdit*>("AdrockDateTimeEdit2")->setText("31/12/2026");
            w->findChild<QLineEdit*>("NumEdit7")->setText("999999999");
            w->findChild<QPlainTextEdit*>("MemoFilial")->setPlainText("0\n1\n2\n4");
            click(w, "B_Visualiza");
            step = Step(step + 1);
            break;
        case CloseEarly:
        case CloseAtTheEnd:
            if (!inPreview || status.isEmpty() || status == "...") return;
            if (step == CloseAtTheEnd && !status.startsWith(QString::fromUtf8("Página"))) return;
            statuses << status;
            preview = w;
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            step = Step(step + 1);
            break;
        case Leave:
            if (inPreview || preview) return;
            click(w, "B_Sair");
            step = Done;
            break;
        case Done:
            break;
        }
    });
    user.start();
    ledger(nullptr, 1); // modal: returns when the user leaves the window
    user.stop();
    EXPECT_EQ(step, Done);
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_TRUE(statuses[0].startsWith(QString::fromUtf8("Gerando páginas"))) << statuses[0].toStdString();
    EXPECT_TRUE(statuses[1].startsWith(QString::fromUtf8("Página 1 de"))) << statuses[1].toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    libExit();
    dlclose(module);
    server::closeSession(host);
}

} // namespace
