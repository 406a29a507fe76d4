/*
 * Fills pages with laid bands and hands each finished page to the device. startPage must come
 * before the first band and endPage after the last; in between, place breaks pages itself.
 * Whatever is printed goes through put, which moves m_y down, adds the band's amounts to the sums
 * and keeps headerPlaced in the GroupTrack, from which startPage decides what repeats. The amounts
 * a band carries therefore count on the page where it lands.
 */
#include "report/PageAssembly.h"

#include "report/BandLayout.h"
#include "report/BandSplit.h"
#include "report/Device.h"
#include "report/Pipeline.h"
#include "report/Report.h"

namespace report {

GroupTrack::GroupTrack(const Report& report) : report(report)
{
    const size_t n = report.groups().size();
    keys.resize(n);
    active.assign(n, false);
    headerPlaced.assign(n, false);
    headerCopy.resize(n);
}

int GroupTrack::index(const Group* group) const
{
    for (size_t i = 0; i < report.groups().size(); ++i)
        if (report.groups()[i].get() == group) return int(i);
    return -1;
}

PageAssembly::PageAssembly(Report& report, Document& document, Device* device, BandLayout& layout, GroupTrack& groups,
                           int totalPages)
    : m_report(report), m_document(document), m_device(device), m_layout(layout), m_groups(groups),
      m_totalPages(totalPages)
{}

double PageAssembly::bodyBottom() const
{
    return m_report.pageHeight - m_report.marginBottom - m_report.pageFooter.height;
}

PageSpace PageAssembly::space() const
{
    return {bodyBottom() - m_y, bodyBottom() - m_bodyTop, m_bodyEmpty};
}

// The caller's band is used up: after a split it holds only the last piece, which the put after
// the switch prints. With 100 mm left, 250 mm in an empty body and no repeated headers, a 600 mm
// band whose pieces fill the room goes down as 100, 250 and 250.
void PageAssembly::place(LaidBand& band)
{
    switch (PageBreaker::placeBand(band.height, space())) {
    case PageBreaker::BandPlace::Here:
        break;
    case PageBreaker::BandPlace::NextPage:
        endPage();
        startPage();
        break;
    case PageBreaker::BandPlace::InPieces:
        do {
            LaidBand rest = splitBand(band, space().left);
            put(band);
            endPage();
            startPage();
            band = std::move(rest);
        } while (PageBreaker::placeBand(band.height, space()) == PageBreaker::BandPlace::InPieces);
        break;
    }
    put(band);
}

void PageAssembly::put(LaidBand& l)
{
    const bool detail = l.kind == Band::Kind::Detail;
    // The reset comes before the band's own amounts: a sum at 120 whose group starts with a band
    // carrying 5 then stands at 5, not 125.
    if (l.starts) {
        for (Calc* c : m_layout.calcs())
            if (c->resetGroup == l.starts) c->value = 0;
    }
    for (auto& [calc, amount] : l.contributions) calc->value = db::decimalSum(calc->value, amount);
    m_page.append(l.ops, float(m_y));
    for (const LateText& s : l.late) {
        // a repeated value prints on the first detail of a page only
        if (s.what == LateText::What::RepeatedText && !(detail && m_bodyEmptyOfDetails)) continue;
        const QString text = s.value(m_pageNumber, m_totalPages, m_report.pageDescription);
        if (!text.isEmpty()) m_page.addText(s.x, float(m_y + s.y), s.width, s.height, text, s.font, s.align);
    }
    m_y += l.height;
    if (l.record >= 0) m_lastPlaced = l.record;
    if (l.starts) {
        const int g = m_groups.index(l.starts);
        m_groups.headerPlaced[size_t(g)] = true;
        if (m_device) m_device->outline(g, l.outlineText, m_pageNumber);
    }
    if (l.ends) m_groups.headerPlaced[size_t(m_groups.index(l.ends))] = false;
    // A band without height leaves the body empty, so the breaker does not turn the page again for
    // the band after it.
    if (l.kind != Band::Kind::PageHeader && l.kind != Band::Kind::PageFooter && l.height > 0) m_bodyEmpty = false;
    if (detail) m_bodyEmptyOfDetails = false;
}

void PageAssembly::startPage()
{
    m_page = Page();
    m_page.number = ++m_pageNumber;
    m_report.pageNumber = m_pageNumber;
    m_y = m_report.marginTop;
    m_layout.newPage();
    LaidBand header = m_layout.layout(m_report.pageHeader, m_report.pipeline);
    header.kind = Band::Kind::PageHeader;
    put(header);
    // Taken below the page header but above the repeated group headers: those use up room without
    // lessening the capacity.
    m_bodyTop = m_y;
    m_bodyEmpty = true;
    m_bodyEmptyOfDetails = true;
    // the headers of the groups that go on here
    for (size_t g = 0; g < m_report.groups().size(); ++g) {
        if (!m_groups.active[g] || !m_groups.headerPlaced[g] || !m_report.groups()[g]->repeatHeader) continue;
        LaidBand copy = m_groups.headerCopy[g];
        copy.starts = nullptr; // a repetition restarts no sums
        put(copy);
    }
}

void PageAssembly::endPage(bool last)
{
    // Layout may have read past the last record placed, so the footer is laid out with the
    // pipeline on that record, and the pipeline is then put back. The position alone does not
    // restore the end of the data, so next() steps onto it again.
    Pipeline* pipe = m_report.pipeline;
    const bool moved = !last && pipe && !pipe->isEmpty() && m_lastPlaced >= 0;
    const bool wasEof = pipe && pipe->eof();
    const int saved = pipe && !pipe->isEmpty() ? pipe->position() : -1;
    if (moved) pipe->moveTo(m_lastPlaced);
    LaidBand footer = m_layout.layout(m_report.pageFooter, pipe);
    if (moved) {
        pipe->moveTo(saved);
        if (wasEof) pipe->next();
    }
    footer.kind = Band::Kind::PageFooter;
    // The footer hangs at a fixed height, however little the body holds.
    m_y = bodyBottom();
    put(footer);
    if (m_device) m_device->page(m_page, m_document);
    if (progress) progress(m_pageNumber);
}

} // namespace report
