#pragma once

#include "forms/BookOutput.h"
#include "forms/LongWork.h"
#include "forms/TF_Print_Form5.h"

#include <limits>
#include <memory>

class QObject;
class QPrinter;
class QWidget;

namespace report {
class PdfDevice;
class Producer;
} // namespace report

namespace forms {

class TF_Print_Form5;

// A book's run in its window: refusals in an error box (the focus then on the branch list),
// the printer dialog, the preview window, the printer, and the export dialog.
class WindowBookOutput : public BookOutput
{
public:
    WindowBookOutput(TF_Print_Form5& window, QPrinter& printer, QWidget* branches, QObject* sender,
                     db::Database& database);
    ~WindowBookOutput() override;

    void refuse(const QString& message, bool focusBranches) override;
    void inform(const QString& message) override;
    void progress(const QString& step) override;
    bool confirmPrint() override;
    int preview(report::Report& layout) override;
    int print(report::Report& layout) override;
    // A book printed to a PDF file takes its place (or is thrown away) only now.
    void keep() override;
    void discard() override;
    void exportRows(db::Query& rows, const QString& fieldList, const std::function<void()>& completeRow) override;
    // Every row stays, for the preview pages back; they still come as the pages need them, so
    // the first page shows long before the last row of a year is read.
    int rowsKeptBehind() const override { return std::numeric_limits<int>::max(); }

private:
    int printSigned(report::Report& layout, report::Producer& producer, const TF_Print_Form5::SignedPdf& signedPdf);
    TF_Print_Form5& m_window;
    QPrinter& m_printer;
    QWidget* m_branches = nullptr;
    QObject* m_sender = nullptr;
    db::Database& m_database;
    LongWork m_work; // the wait cursor and the progress line while the run lasts
    std::unique_ptr<report::PdfDevice> m_pendingPdf;
};

} // namespace forms
