#pragma once

#include "report/Page.h"

#include <QDateTime>
#include <functional>

namespace report {

class Device;
class Report;

// Produces a report's pages into a device. Bands are produced strictly in data order; each
// band's before-print handler runs once per record, group or page, in every pass, also while
// the band is hidden. A two-pass report first counts its pages (into no device).
class Producer
{
public:
    // Called after each page of the output pass with the pages produced so far.
    std::function<void(int pages)> progress;

    // Returns the number of pages produced. Failures of handlers end the production.
    int produce(Report& report, Device& device);

    int pageCount() const { return m_pageCount; }
    const Document& document() const { return m_document; }

private:
    Document m_document;
    int m_pageCount = 0;
};

} // namespace report
