#pragma once

#include "report/LaidBand.h"
#include "report/PageBreaker.h"

#include "db/Value.h"

#include <functional>
#include <vector>

namespace report {

class BandLayout;
class Device;
class Report;

// Where each group of the report stands in the production, outermost first.
struct GroupTrack
{
    explicit GroupTrack(const Report& report);
    int index(const Group* group) const;

    const Report& report;
    std::vector<db::Value> keys;      // the value the group breaks on
    std::vector<bool> active;         // between its header and its footer
    std::vector<bool> headerPlaced;   // its header is on a page (it may repeat)
    std::vector<LaidBand> headerCopy; // what repeats on the pages it continues on
};

// The page being filled: places laid bands one under the other, breaking pages where the
// breaker says, starts and ends pages with their header, footer and repeated group headers,
// fills the late texts, and hands each finished page to the device.
class PageAssembly
{
public:
    PageAssembly(Report& report, Document& document, Device* device, BandLayout& layout, GroupTrack& groups,
                 int totalPages);

    std::function<void(int pages)> progress;

    void place(LaidBand& band);
    void startPage();
    // Ends the page with its footer, which sees the last record printed on the page, or the
    // end of the data once everything is printed.
    void endPage(bool last = false);

    PageSpace space() const;
    int pageNumber() const { return m_pageNumber; }

private:
    Report& m_report;
    Document& m_document;
    Device* m_device;
    BandLayout& m_layout;
    GroupTrack& m_groups;
    const int m_totalPages;

    Page m_page;
    int m_pageNumber = 0;
    double m_y = 0, m_bodyTop = 0;
    int m_lastPlaced = -1;
    bool m_bodyEmpty = true;          // nothing placed below the page header yet
    bool m_bodyEmptyOfDetails = true; // no detail band placed on the page yet

    double bodyBottom() const;
    void put(LaidBand& band);
};

} // namespace report
