/*
 * Holds the structure of a report: its fixed bands, its groups and the lookups over them. bands()
 * defines the one order in which band lookup, element lookup and the page count check go through
 * the report, so the first match in that order wins when names repeat. Element lookup and the page
 * count check also descend into sub-reports.
 */
#include "report/Report.h"

#include "report/Elements.h"

namespace report {

// The child takes its name from the member, as the parameter has been moved from by then.
SubReport::SubReport(QString name)
    : Element(Kind::SubReport, std::move(name)), child(std::make_unique<Report>(this->name))
{}

// Defined where Report is a complete type, which deleting the child requires.
SubReport::~SubReport() = default;

Element* Band::find(const QString& name) const
{
    for (const auto& e : m_elements) {
        if (e->name == name) return e.get();
        // An element's own name is tried before the contents of a sub-report, and the search goes
        // down to any depth.
        if (e->kind == Element::Kind::SubReport)
            if (Element* inner = static_cast<SubReport*>(e.get())->child->find(name)) return inner;
    }
    return nullptr;
}

Report::Report(QString name) : name(std::move(name))
{
    pageHeader.height = 10;
    pageFooter.height = 8;
    detail.height = 4;
    summary.height = 0;
    summary.visible = false;
}

Group& Report::addGroup(const QString& name, const QString& field)
{
    // Groups are held by pointer, so the returned reference stays valid as more are added. The
    // order of the calls is the nesting, outermost first.
    m_groups.push_back(std::make_unique<Group>(name, field));
    return *m_groups.back();
}

Group* Report::group(const QString& name) const
{
    for (const auto& g : m_groups)
        if (g->name == name) return g.get();
    return nullptr;
}

bool Report::showsPageCount()
{
    for (Band* b : bands())
        for (const auto& e : b->elements()) {
            // A hidden sub-report is skipped with all it contains, but a band's own visibility is
            // not looked at.
            if (!e->visible) continue;
            if (e->kind == Element::Kind::SubReport) {
                if (auto* child = static_cast<SubReport*>(e.get())->child.get(); child && child->showsPageCount())
                    return true;
                continue;
            }
            if (e->kind != Element::Kind::SystemVariable) continue;
            const auto variable = static_cast<const SystemVariable*>(e.get())->variable;
            if (variable == SystemVariable::Variable::PageCount
                || (variable == SystemVariable::Variable::PageDescription && pageDescription))
                return true;
        }
    return false;
}

std::vector<Band*> Report::bands()
{
    std::vector<Band*> out{&pageHeader};
    for (auto& g : m_groups) out.push_back(&g->header);
    out.push_back(&detail);
    // Footers close in reverse: groups A and B give header A, header B, detail, footer B, footer
    // A.
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) out.push_back(&(*it)->footer);
    out.push_back(&summary);
    out.push_back(&pageFooter);
    return out;
}

Band* Report::band(const QString& name)
{
    for (Band* b : bands())
        if (b->name == name) return b;
    return nullptr;
}

Element* Report::find(const QString& name)
{
    for (Band* b : bands())
        if (Element* e = b->find(name)) return e;
    return nullptr;
}

} // namespace report
