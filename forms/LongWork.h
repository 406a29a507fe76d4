#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace db {
class Database;
}

namespace forms {

// Long work started from a window: the wait cursor at once and, when the work lasts, a
// progress line with "Cancelar" over the window. Long statements of the database let the
// window's events through and stop when the user cancels (db::Cancelled).
class LongWork
{
public:
    LongWork(QWidget* window, db::Database& database);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // What is being done now ("Lendo os lançamentos"); the first step starts the feedback.
    void step(const QString& text);
    // A page done; true when the user cancelled.
    bool page(int pages, const QString& what);
    // Lets the window's events through; true when the user cancelled.
    bool tick();
    bool cancelled() const { return m_cancelled; }
    // The work goes on elsewhere (a window of its own): the progress line goes.
    void finish();

private:
    void start();
    QWidget* m_window = nullptr;
    db::Database& m_database;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceEvents;
    bool m_cancelled = false;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace forms
