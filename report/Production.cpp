/*
 * Walks the pipeline once, turning records into laid-out bands and passing them to the page
 * assembly in data order. After each record it looks at the next one to see which groups end,
 * closes those from the innermost out and opens their successors from the outermost in. Two
 * buffers delay placement: m_held for a group kept together and m_lastDetail for a detail that
 * must share a page with a footer. Both are emptied before the last page ends.
 */
#include "report/Production.h"

#include "report/Device.h"
#include "report/Pipeline.h"
#include "report/Report.h"

namespace report {

Production::Production(Report& report, Document& document, Device* device, int totalPages, const QDateTime& printTime)
    : m_report(report), m_layout(report, document, printTime), m_groups(report),
      m_pages(report, document, device, m_layout, m_groups, totalPages)
{
    for (const auto& g : report.groups()) m_keepsLastDetail = m_keepsLastDetail || g->footerKeepsLastDetail;
}

bool Production::mustStop()
{
    // Once true the answer stays true, and `stop` is not asked again.
    if (!m_stopped && stop && stop()) m_stopped = true;
    return m_stopped;
}

int Production::execute()
{
    m_pages.progress = progress;
    if (m_report.beforePrint) m_report.beforePrint();
    // Totals start from zero in each pass, or the output pass would add to those of the counting
    // pass.
    for (Calc* c : m_layout.calcs()) c->value = 0;
    Pipeline* pipe = m_report.pipeline;
    m_pages.startPage();
    const int n = int(m_report.groups().size());
    if (pipe && !pipe->isEmpty()) {
        pipe->first();
        for (int g = 0; g < n; ++g) startGroup(g);
        while (!mustStop()) {
            const int record = pipe->position();
            sendDetail(m_layout.layoutDetail(record));
            pipe->moveTo(record); // a handler may have moved the cursor
            pipe->next();
            // the outermost group whose field changes with the next record (n: none)
            int level = n;
            if (pipe->eof()) {
                level = 0;
            } else {
                // The first difference decides, since a change in an outer group also ends the
                // groups inside it. With groups customer and order, a new order of the same
                // customer gives level 1: only the order closes and reopens.
                for (int g = 0; g < n; ++g)
                    if (!(pipe->value(m_report.groups()[size_t(g)]->field) == m_groups.keys[size_t(g)])) {
                        level = g;
                        break;
                    }
            }
            if (level < n) {
                const bool atEnd = pipe->eof();
                const int next = pipe->position();
                // At the end the cursor already stands on the last record, and moveTo would clear
                // the eof that ends the loop.
                if (!atEnd) pipe->moveTo(record); // footers see the group's last record
                for (int g = n - 1; g >= level; --g) endGroup(g);
                if (!atEnd) pipe->moveTo(next);
            }
            if (pipe->eof()) break;
            for (int g = level; g < n; ++g) startGroup(g);
        }
        if (m_report.summary.beforePrint || m_report.summary.visible) send(m_layout.layout(m_report.summary, pipe));
    }
    placeLastDetail();
    releaseHeld();
    m_pages.endPage(true);
    return m_pages.pageNumber();
}

void Production::startGroup(int g)
{
    Group& group = *m_report.groups()[size_t(g)];
    m_groups.keys[size_t(g)] = m_report.pipeline->value(group.field);
    // Only the outermost such group starts a hold; those nested in it join its buffer. On a page
    // with an empty body there is nothing to gain by moving to another, so nothing is held.
    if (!m_holding && group.keepTogether && !m_pages.space().bodyEmpty) {
        m_holding = true;
        m_holdGroup = g;
    }
    LaidBand l = m_layout.layout(group.header, m_report.pipeline);
    l.starts = &group;
    // a held band is placed records later: the outline takes the value the group starts with
    l.outlineText = m_groups.keys[size_t(g)].toString();
    m_groups.headerCopy[size_t(g)] = l;
    m_groups.active[size_t(g)] = true;
    send(std::move(l));
}

void Production::endGroup(int g)
{
    Group& group = *m_report.groups()[size_t(g)];
    LaidBand l = m_layout.layout(group.footer, m_report.pipeline);
    l.ends = &group;
    // The kept detail is still unplaced, so the page can break before it, and send then puts it on
    // the new page ahead of the footer. A detail of 4 and a footer of 6 are tested as one band of
    // 10.
    if (group.footerKeepsLastDetail && m_lastDetail && !m_holding
        && PageBreaker::placeBand(m_lastDetail->height + l.height, m_pages.space())
               == PageBreaker::BandPlace::NextPage) {
        // while the group is still open, so that the new page repeats its header
        m_pages.endPage();
        m_pages.startPage();
    }
    m_groups.active[size_t(g)] = false;
    send(std::move(l), m_holding && m_holdGroup == g);
}

void Production::sendDetail(LaidBand l)
{
    if (!m_keepsLastDetail || m_holding) return send(std::move(l));
    placeLastDetail();
    m_lastDetail = std::move(l);
}

void Production::placeLastDetail()
{
    if (!m_lastDetail) return;
    LaidBand l = std::move(*m_lastDetail);
    // Emptied first, because send calls back here and would otherwise send the same detail again.
    m_lastDetail.reset();
    send(std::move(l));
}

void Production::send(LaidBand l, bool endsHeldGroup)
{
    placeLastDetail(); // bands go out in data order
    if (!m_holding) return m_pages.place(l);
    m_heldHeight += l.height;
    m_held.push_back(std::move(l));
    // Asked again for each band added, so a group can leave the buffer before its footer arrives;
    // its remaining bands then go straight to the page.
    switch (PageBreaker::placeHeldGroup(m_heldHeight, endsHeldGroup, m_pages.space())) {
    case PageBreaker::GroupPlace::Hold:
        return;
    case PageBreaker::GroupPlace::NextPage:
        m_pages.endPage();
        m_pages.startPage();
        break;
    case PageBreaker::GroupPlace::Here:
    case PageBreaker::GroupPlace::Flow:
        break;
    }
    releaseHeld();
}

void Production::releaseHeld()
{
    m_holding = false;
    m_holdGroup = -1;
    // The buffer and its height are reset before placing, ready for the next group to be held.
    std::vector<LaidBand> bands = std::move(m_held);
    m_held.clear();
    m_heldHeight = 0;
    for (LaidBand& l : bands) m_pages.place(l);
}

} // namespace report
