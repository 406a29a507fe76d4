#pragma once

#include "forms/BookOutput.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <atomic>
#include <memory>

namespace db {
class Database;
}

namespace report {
class OutputFile;
class PdfDevice;
} // namespace report

namespace host {

// A book's run on the command line: refusals and progress on standard error, the printer is
// a PDF file or a page dump, the export a delimited-text file.
class BatchOutput : public forms::BookOutput
{
public:
    BatchOutput(QString csv, QString pdf, QString dump, QTextStream& err);
    ~BatchOutput() override;
    // Refuses (UsageError) a target that is the database itself or one of its companion files.
    void checkTarget(db::Database& database) const;
    // Says on standard error, while the database works, how long it has worked and how many
    // rows it has read.
    void watch(db::Database& database);

    void refuse(const QString& message, bool) override;
    void inform(const QString& message) override { refuse(message, false); }
    bool confirmPrint() override { return true; }
    int preview(report::Report&) override { return 0; }
    int print(report::Report& layout) override;
    void keep() override;
    void discard() override;
    void exportRows(db::Query& rows, const QString& fieldList, const std::function<void()>& completeRow) override;
    // Far more than the rows of a page: the page's footer and a group held together look back.
    int rowsKeptBehind() const override { return 10000; }
    bool exportsAsRead() const override { return true; }
    void progress(const QString& step) override;
    // Appended to the finished PDF before it counts as whole (a signature); empty: none.
    std::function<QByteArray(const QByteArray&)> sign;

private:
    QString m_csv, m_pdf, m_dump;
    // the printed book until the run keeps or discards it
    std::unique_ptr<report::PdfDevice> m_pendingPdf;
    std::unique_ptr<report::OutputFile> m_pendingDump;
    QTextStream& m_err;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    // read by the progress handler, which SQLite calls on the thread reading ahead too
    std::atomic<bool> m_reading = true;
};

} // namespace host
