// How long the ledger window (or the journal's, with --journal) takes from the click on
// "Visualiza" to the first page of the preview on screen, on the offscreen platform, for one
// company's period of the benchmark's database. The preview is closed as soon as its first page
// shows.
//
//   preview_bench DB [--from DD/MM/YYYY] [--to DD/MM/YYYY] [--journal]

#include "forms/MaskedDateEdit.h"
#include "forms/TF_Preview.h"
#include "forms/TNumEdit.h"
#include "frame/DataModule.h"
#include "frame/Toolkit.h"
#include "journal/TF_RelDiarioGeral.h"
#include "ledger/TF_RelRazaoContabil.h"
#include "report/PageViewer.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    frame::initialiseToolkit();
    const QStringList args = app.arguments().mid(1);
    const auto date = [&](const char* option, const char* fallback) {
        const int i = args.indexOf(option);
        return QDate::fromString(i >= 0 ? args.value(i + 1) : fallback, "dd/MM/yyyy");
    };
    const QDate from = date("--from", "01/01/2025"), to = date("--to", "31/12/2025");
    if (!QFileInfo::exists(args.value(0)) || !from.isValid() || !to.isValid()) {
        std::fprintf(stderr, "usage: preview_bench DB [--from DD/MM/YYYY] [--to DD/MM/YYYY] [--journal]\n");
        return 2;
    }
    sqlite3* db = server::openSession(args.value(0));
    server::exec(db, "SELECT VORTA_SET_NLS_PARAMETERS()");
    frame::TDataModule_Library module;
    module.adopt(db);
    module.SetEmpresa(1);
    std::unique_ptr<QDialog> window;
    QToolButton* visualiza = nullptr;
    if (args.contains("--journal")) {
        auto* journal = new journal::TF_RelDiarioGeral;
        window.reset(journal);
        journal->show();
        journal->AdrockDateTimeEdit1->setDate(from);
        journal->AdrockDateTimeEdit2->setDate(to);
        visualiza = journal->B_Visualiza;
    } else {
        auto* ledger = new ledger::TF_RelRazaoContabil;
        window.reset(ledger);
        ledger->show();
        ledger->AdrockDateTimeEdit1->setDate(from);
        ledger->AdrockDateTimeEdit2->setDate(to);
        ledger->NumEdit7->setValue(999999999);
        visualiza = ledger->B_Visualiza;
    }

    QElapsedTimer clock;
    qint64 firstPage = -1;
    QTimer watch; // looks for the preview's first page as the user's eye would
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<forms::TF_Preview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible() || preview->ppViewer1->pageCount() < 1) return;
        if (firstPage < 0) firstPage = clock.elapsed();
        preview->reject();
    });
    watch.start(5);
    clock.start();
    visualiza->click();
    std::printf("preview of %s to %s: first page on screen %.2f s after the click\n",
                qPrintable(from.toString("dd/MM/yyyy")), qPrintable(to.toString("dd/MM/yyyy")), firstPage / 1000.0);
    window->close();
    module.Database1.close();
    server::closeSession(db);
    return firstPage < 0 ? 1 : 0;
}
