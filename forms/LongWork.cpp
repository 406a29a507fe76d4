#include "forms/LongWork.h"

#include "db/Database.h"

#include <QApplication>
#include <QProgressDialog>

namespace forms {

LongWork::LongWork(QWidget* window, db::Database& database) : m_window(window), m_database(database) {}

void LongWork::start()
{
    if (m_started) return;
    m_started = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_dialog = new QProgressDialog(QString(), QString::fromUtf8("Cancelar"), 0, 0, m_window);
    m_dialog->setWindowTitle(m_window ? m_window->windowTitle() : QString());
    m_dialog->setWindowModality(Qt::WindowModal); // the window's own buttons wait
    m_dialog->setMinimumDuration(600);            // quick work shows no line at all
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_database.setProgress([this] { return tick(); });
    m_sinceEvents.start();
}

LongWork::~LongWork()
{
    finish();
}

void LongWork::finish()
{
    if (!m_started || m_finished) return;
    m_finished = true;
    m_database.setProgress({});
    delete m_dialog;
    QApplication::restoreOverrideCursor();
}

void LongWork::step(const QString& text)
{
    start();
    if (m_dialog) m_dialog->setLabelText(text + "...");
    tick();
}

bool LongWork::page(int pages, const QString& what)
{
    start();
    if (m_dialog) m_dialog->setLabelText(what.arg(pages));
    return tick();
}

bool LongWork::tick()
{
    // events every tenth of a second: enough for the line and "Cancelar", little for the work
    if (m_sinceEvents.elapsed() >= 100) {
        m_sinceEvents.restart();
        if (m_dialog) m_dialog->setValue(0); // shows the line once the minimum duration passed
        QCoreApplication::processEvents();
    }
    if (m_dialog && m_dialog->wasCanceled()) m_cancelled = true;
    return m_cancelled;
}

} // namespace forms
