#include "module/ModuleEntry.h"

#include "frame/DataModule.h"
#include "frame/FailureDispatcher.h"
#include "frame/ModuleApplication.h"
#include "frame/TF_Erro.h"
#include "frame/Toolkit.h"
#include "journal/TF_RelDiarioGeral.h"
#include "ledger/TF_RelRazaoContabil.h"
#include "lookup/TF_PesquisaGlobal5.h"

#include <QLocale>

namespace entry {

using namespace frame;

namespace {
QString dateFormat = "dd/MM/yyyy";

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
    F_Erro = new TF_Erro;
    lifecycleLog() << "create F_Erro";
    DataModule_Library = new TDataModule_Library(&ModuleApplication::instance());
    lifecycleLog() << "create DataModule_Library";
    dateFormat = "dd/MM/yyyy";
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void dbSync(sqlite3* hostHandle)
{
    ModuleApplication::instance().mainWindow();
    // Until the error window translates failures, they are shown in a plain message box.
    FailureDispatcher::reset();
    DataModule_Library->adopt(hostHandle);
}

void openLedger(bool modal)
{
    ModuleApplication::instance().openReportWindow(
        [](QWidget* owner) { return ledger::F_RelRazaoContabil = new ledger::TF_RelRazaoContabil(owner); }, modal);
}

void openJournal(bool modal)
{
    ModuleApplication::instance().openReportWindow(
        [](QWidget* owner) { return journal::F_RelDiarioGeral = new journal::TF_RelDiarioGeral(owner); }, modal);
}

void libExit()
{
    release(lookup::F_PesquisaGlobal5, "F_PesquisaGlobal5");
    release(F_Erro, "F_Erro");
    release(DataModule_Library, "DataModule_Library");
    finaliseToolkit();
    lifecycleLog() << "toolkit finalised";
}

void unload()
{
    ModuleApplication::unload();
}

} // namespace entry
