/*
 * Carries out the module's life on behalf of its exported functions. Start-up builds the
 * long-lived objects behind global pointers, the sync call gives the data module the host's
 * connection, the open calls create report windows through ModuleApplication, and exit tears the
 * objects down again. Start-up has to come first, because dbSync uses DataModule_Library without
 * testing it. Start-up and exit append their steps to one shared log.
 */
#include "module/ModuleEntry.h"

#include "filing/TF_GeraECD.h"
#include "forms/TF_Erro.h"
#include "frame/DataModule.h"
#include "frame/Failure.h"
#include "frame/FailureDispatcher.h"
#include "frame/ModalUi.h"
#include "frame/ModuleApplication.h"
#include "frame/Toolkit.h"
#include "journal/TF_RelDiarioGeral.h"
#include "ledger/TF_RelRazaoContabil.h"
#include "lookup/TF_PesquisaGlobal5.h"

#include <QLocale>

namespace entry {

using namespace frame;

namespace {
QString dateFormat = "dd/MM/yyyy";

// Takes the pointer by reference so that the global itself becomes null. With a null pointer the
// delete does nothing, yet the log line is still written.
template <typename T> void release(T*& reference, const char* name)
{
    T* object = reference;
    reference = nullptr; // the reference is cleared before the object goes
    delete object;
    lifecycleLog() << QString("free %1").arg(name);
}
} // namespace

QStringList& lifecycleLog()
{
    // Built on first use, so the log exists even when start-up runs from the library's load-time
    // constructor.
    static QStringList log;
    return log;
}

const QString& shortDateFormat()
{
    return dateFormat;
}

void startup()
{
    ModuleApplication::ensureQtApplication();
    initialiseToolkit();
    lifecycleLog() << "toolkit initialised";
    lookup::F_PesquisaGlobal5 = new lookup::TF_PesquisaGlobal5;
    lifecycleLog() << "create F_PesquisaGlobal5";
    forms::F_Erro = new forms::TF_Erro;
    lifecycleLog() << "create F_Erro";
    DataModule_Library = new TDataModule_Library(&ModuleApplication::instance());
    lifecycleLog() << "create DataModule_Library";
    dateFormat = "dd/MM/yyyy";
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void dbSync(void* hostHandle)
{
    ModuleApplication::instance().mainWindow();
    // From here on the error window shows every failure, the adoption's own included.
    FailureDispatcher::install([](const std::exception& e) {
        // The global is read at each failure, not captured, so a null pointer falls back to the
        // plain box.
        if (forms::F_Erro) forms::F_Erro->Translate(e);
        else ModalUi::instance().message(ModalUi::Icon::Error, messageOf(e));
    });
    DataModule_Library->adopt(hostHandle);
}

void atBorder(const char* exportName, const std::function<void()>& body) noexcept
{
    // Without the catch-all, an exception thrown by the handler would meet noexcept and terminate
    // the host's process.
    try {
        FailureDispatcher::guard(body);
    } catch (...) {
        // the handler itself failed: nothing more can be shown, but nothing leaves the module
        qWarning("%s: a failure could not be shown", exportName);
    }
}

void openLedger(bool modal)
{
    // The assignment both publishes the window in the global and returns it to openReportWindow. A
    // second opening overwrites the global, which then names only the newer window.
    ModuleApplication::instance().openReportWindow(
        [](QWidget* owner) { return ledger::F_RelRazaoContabil = new ledger::TF_RelRazaoContabil(owner); }, modal);
}

void openJournal(bool modal)
{
    ModuleApplication::instance().openReportWindow(
        [](QWidget* owner) { return journal::F_RelDiarioGeral = new journal::TF_RelDiarioGeral(owner); }, modal);
}

void openEcd(bool modal)
{
    ModuleApplication::instance().openReportWindow(
        [](QWidget* owner) { return filing::F_GeraECD = new filing::TF_GeraECD(owner); }, modal);
}

void libExit()
{
    FailureDispatcher::reset(); // the error window goes now: failures after it go to a plain box
    release(lookup::F_PesquisaGlobal5, "F_PesquisaGlobal5");
    release(forms::F_Erro, "F_Erro");
    release(DataModule_Library, "DataModule_Library");
    finaliseToolkit();
    lifecycleLog() << "toolkit finalised";
}

void unload()
{
    ModuleApplication::unload();
}

} // namespace entry
