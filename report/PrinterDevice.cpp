/*
 * Sends pages to a printer as one job, painted in millimetres under a scale taken from the
 * printer's resolution. The painter starts with the first page inside the chosen range, so
 * m_anyPage tells page() when to ask for a new page, and end() and abort() whether a job was
 * started.
 */
#include "report/PrinterDevice.h"
#include "report/Units.h"

#include "report/Page.h"
#include "report/PagePainter.h"

#include <QPageLayout>
#include <QPrinter>
#include <stdexcept>

namespace report {

PrinterDevice::PrinterDevice(QPrinter& printer) : m_printer(printer) {}

void PrinterDevice::begin(const Document& document)
{
    m_printer.setFullPage(true);
    m_printer.setPageSize(QPageSize(QSizeF(document.pageWidth, document.pageHeight), QPageSize::Millimeter));
    m_printer.setPageOrientation(QPageLayout::Portrait);
    m_printer.setDocName(document.title);
    m_anyPage = false;
}

void PrinterDevice::page(const Page& page, const Document& document)
{
    const int from = m_printer.fromPage(), to = m_printer.toPage();
    // A `from` of 0 means no range and a `to` of 0 an open end: 3 and 0 print page 3 onwards.
    if (from > 0 && (page.number < from || (to > 0 && page.number > to))) return;
    if (!m_anyPage) {
        if (!m_painter.begin(&m_printer)) throw std::runtime_error("não foi possível iniciar a impressão");
        m_anyPage = true;
    } else {
        m_printer.newPage();
    }
    m_painter.save();
    // At 600 dots per inch, 600 / 25.4 gives about 23.6 dots per millimetre.
    const double dotsPerMm = m_printer.resolution() / mmFromInches(1);
    m_painter.scale(dotsPerMm, dotsPerMm);
    paintPage(m_painter, page, document);
    m_painter.restore();
}

void PrinterDevice::end()
{
    if (m_anyPage) m_painter.end();
}

void PrinterDevice::abort()
{
    if (!m_anyPage) return;
    m_printer.abort();
    m_painter.end();
}

} // namespace report
