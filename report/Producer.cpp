/*
 * Runs a report through one or two Production passes and keeps the document, page count and cancel
 * state of the run. The counting pass lays out into a scratch document, and its total is handed to
 * the output pass; both share one print time.
 */
#include "report/Producer.h"

#include "report/Device.h"
#include "report/Production.h"
#include "report/Report.h"

namespace report {

int Producer::produce(Report& report, Device& device)
{
    m_document = Document();
    m_document.pageWidth = report.pageWidth;
    m_document.pageHeight = report.pageHeight;
    m_document.title = report.documentName;
    const QDateTime printTime = QDateTime::currentDateTime();
    m_cancelled = false;
    const auto stop = [this, &device] { return device.cancelled() || (cancel && cancel()); };
    int total = 0;
    if (report.twoPass && report.showsPageCount()) {
        Document scratch;
        Production counting(report, scratch, nullptr, 0, printTime);
        counting.progress = progress;
        counting.stop = stop;
        total = counting.execute();
        m_cancelled = counting.stopped();
    }
    device.begin(m_document);
    Production output(report, m_document, &device, total, printTime);
    output.progress = progress;
    output.stop = stop;
    // A cancel while counting skips the output pass, yet begin() has already been called, so the
    // device still gets its abort().
    m_pageCount = m_cancelled ? 0 : output.execute();
    m_cancelled = m_cancelled || output.stopped();
    if (m_cancelled) device.abort();
    else device.end();
    return m_pageCount;
}

} // namespace report
