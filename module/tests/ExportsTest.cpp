// The module library loaded as the host loads it, its four exports called in the host's order.

#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <dlfcn.h>
#include <gtest/gtest.h>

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
    auto libExit = reinterpret_cast<void (*)()>(dlsym(module, "LibExit"));
    ASSERT_TRUE(dbSync && ledger && journal && libExit);
    // nothing else of the module is visible to the host
    EXPECT_EQ(dlsym(module, "_ZN5frame5entry7startupEv"), nullptr);

    dbSync(nullptr, host, nullptr);
    EXPECT_EQ(server::testing::scalar(host, "SELECT COUNT(*) FROM VORTA_VORTA_SESSION"), "0"); // consumed

    ledger(nullptr, 0); // not modal: shown, and the call returns at once
    EXPECT_TRUE(visibleTitles().contains(QString::fromUtf8("Razão Contábil")));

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
