#pragma once

#include "report/Band.h"
#include "report/Pipeline.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

// A banded report: page header and footer, groups (outermost first), detail, summary, over a
// pipeline. Knows nothing of what it prints.
class Report
{
public:
    explicit Report(QString name = "Report");

    QString name;
    QString documentName = "Report";
    double pageWidth = 210, pageHeight = 297;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;
    // A first pass counts the pages, when a visible element shows the count (showsPageCount):
    // a count no page shows would change no page, and would cost a whole production.
    bool twoPass = false;
    Pipeline* pipeline = nullptr;
    std::function<void()> beforePrint;      // at the start of every production
    std::function<void()> afterPrintDialog; // when the viewer's print dialog closes, printed or not
    int pageNumber = 0;                     // the page being produced, from 1 (kept by the engine)
    // The text of a page-description variable, in the layout's language; the page count is 0
    // while it is not known (a single pass). Unset: the page number alone.
    std::function<QString(int page, int pageCount)> pageDescription;

    Band pageHeader{Band::Kind::PageHeader, "PageHeader"};
    Band detail{Band::Kind::Detail, "Detail"};
    Band summary{Band::Kind::Summary, "Summary"};
    Band pageFooter{Band::Kind::PageFooter, "PageFooter"};

    Group& addGroup(const QString& name, const QString& field);
    const std::vector<std::unique_ptr<Group>>& groups() const { return m_groups; }
    Group* group(const QString& name) const;

    // All bands, in print order.
    std::vector<Band*> bands();
    Band* band(const QString& name);
    Element* find(const QString& name);
    template <typename T> T* element(const QString& name) { return dynamic_cast<T*>(find(name)); }

    double printableWidth() const { return pageWidth - marginLeft - marginRight; }

    // Whether a visible element of its bands (or of a sub-report's) shows the page count: a page
    // count variable, or a page description when the report describes pages with their count.
    bool showsPageCount();

private:
    std::vector<std::unique_ptr<Group>> m_groups;
};

} // namespace report
