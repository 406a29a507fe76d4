#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QDialog;

namespace frame {

// The module's application object: the Qt application the host already runs (or one the
// module makes when the host has none), the hidden owner window of the module's windows, and
// the root that owns every module-wide object until the library goes.
class ModuleApplication : public QObject
{
    Q_OBJECT
public:
    static ModuleApplication& instance();

    // Makes sure a Qt application exists (creating the module's own when the host has none).
    static void ensureQtApplication();

    // Frees what the module still owns (windows left open by non-modal calls, the owner
    // window, the module's own Qt application) while its code is still loaded.
    static void unload();

    // The hidden main window, created on first use.
    QWidget* mainWindow();

    // Clock tolerance of the report entries, in days: both limits included.
    static constexpr double clockToleranceDays = 0.125;
    static bool clocksAgree(const QDateTime& server, const QDateTime& local);

    // The local clock (replaceable by tests).
    static void setLocalClock(std::function<QDateTime()> clock);
    static QDateTime localNow();

    // Opens a report window: creates it (its creation handlers run), reads the server's and
    // the local clock; modal: warns and does not show it when the clocks differ by more than
    // the tolerance, else shows it modally; frees it in both cases. Not modal: shows it and
    // returns at once (closing hides it; it stays owned by the module).
    void openReportWindow(const std::function<QDialog*(QWidget* owner)>& create, bool modal);

private:
    ModuleApplication() = default;
    QPointer<QWidget> m_mainWindow;
};

} // namespace frame
