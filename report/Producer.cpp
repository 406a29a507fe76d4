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
    int total = 0;
    if (report.twoPass) {
        Document scratch;
        Production counting(report, scratch, nullptr, 0, printTime);
        total = counting.execute();
    }
    device.begin(m_document);
    Production output(report, m_document, &device, total, printTime);
    output.progress = progress;
    m_pageCount = output.execute();
    device.end();
    return m_pageCount;
}

} // namespace report
