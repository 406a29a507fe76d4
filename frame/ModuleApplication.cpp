/*
 * Holds the module's single application object, its hidden owner window and, where the host has
 * none, a Qt application. ensureQtApplication must run before the first widget is made, since Qt
 * needs the application object first. Report windows are created with the owner window at hand,
 * and modal ones are shown only if the server and local clocks agree. unload() takes these objects
 * down again.
 */
#include "frame/ModuleApplication.h"

#include "frame/FailureDispatcher.h"
#include "frame/Helpers.h"
#include "frame/ModalUi.h"

#include <QApplication>
#include <QDialog>

namespace frame {

namespace {
std::function<QDateTime()>& localClock()
{
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}
} // namespace

namespace {
ModuleApplication* application = nullptr;
QApplication* ownQtApplication = nullptr;
} // namespace

ModuleApplication& ModuleApplication::instance()
{
    if (!application) application = new ModuleApplication; // lives until the library is unloaded
    return *application;
}

void ModuleApplication::ensureQtApplication()
{
    if (QCoreApplication::instance()) return;
    // QApplication keeps references to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char name[] = "livros";
    static char* argv[] = {name, nullptr};
    ownQtApplication = new QApplication(argc, argv); // the module's own, for hosts without one
}

void ModuleApplication::unload()
{
    // The owner window goes first, taking its child windows along, since widgets must be gone
    // before the QApplication is deleted.
    if (application) delete application->m_mainWindow.data();
    delete application;
    application = nullptr;
    delete ownQtApplication;
    ownQtApplication = nullptr;
}

QWidget* ModuleApplication::mainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = new QWidget;
        m_mainWindow->setObjectName("ModuleMainWindow");
        m_mainWindow->setWindowTitle("livros");
    }
    return m_mainWindow;
}

bool ModuleApplication::clocksAgree(const QDateTime& server, const QDateTime& local)
{
    // wall-clock times compared as such, whatever zone each carries
    auto wall = [](const QDateTime& d) { return QDateTime(d.date(), d.time(), Qt::UTC); };
    // 0.125 days is 10,800,000 ms, three hours: 12:00 against 15:00 still agrees, one millisecond
    // more does not.
    const qint64 tolerance = qint64(clockToleranceDays * 86400000.0);
    const qint64 difference = wall(local).msecsTo(wall(server));
    return difference <= tolerance && difference >= -tolerance;
}

void ModuleApplication::setLocalClock(std::function<QDateTime()> clock)
{
    // An empty function brings back the system clock.
    localClock() = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

QDateTime ModuleApplication::localNow()
{
    return localClock()();
}

void ModuleApplication::openReportWindow(const std::function<QDialog*(QWidget* owner)>& create, bool modal)
{
    QDialog* window = create(mainWindow());
    const QDateTime server = DataServidor();
    const QDateTime local = localNow();
    if (!modal) {
        window->setModal(false);
        window->show();
        return;
    }
    if (!clocksAgree(server, local))
        ModalUi::instance().message(ModalUi::Icon::Warning,
                                    QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."));
    else ModalUi::instance().execWindow(*window);
    delete window;
}

} // namespace frame
