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
    // Called after each page, of the counting pass too, with the pages of that pass so far:
    // where a window lets its events through during a long production.
    std::function<void(int pages)> progress;
    // Asked before each record: true stops the production there (the user cancelled). The
    // device is then ended with what it got and the production counts as cancelled.
    std::function<bool()> cancel;

    // Returns the number of pages produced. Failures of handlers end the production.
    int produce(Report& report, Device& device);

    int pageCount() const { return m_pageCount; }
    bool cancelled() const { return m_cancelled; }
    const Document& document() const { return m_document; }

private:
    Document m_document;
    int m_pageCount = 0;
    bool m_cancelled = false;
};

} // namespace report
