#pragma once

#include "report/LaidBand.h"

#include <QDateTime>
#include <QHash>
#include <map>
#include <optional>
#include <vector>

namespace report {

class Pipeline;
class Report;

// Lays a band's elements out for the pipeline's current row: texts measured and wrapped, the
// band's height found, and what can only be known on the page left as late texts. Runs the
// band's before- and after-print handlers.
class BandLayout
{
public:
    BandLayout(Report& report, Document& document, const QDateTime& printTime);

    LaidBand layout(Band& band, Pipeline* pipe);
    // The detail band of the current record, with what the record adds to the sums.
    LaidBand layoutDetail(int record);

    // Every sum and count of the report.
    const std::vector<Calc*>& calcs() const { return m_calcs; }

    // A new page shows repeated values again.
    void newPage() { m_lastShown.clear(); }

private:
    Report& m_report;
    Document& m_document;
    const QDateTime m_printTime;
    std::vector<Calc*> m_calcs;
    // The fields the sums add, read for the record being laid out: several sums (a group's, a
    // page's) add the same field, and it is read once.
    std::vector<std::pair<const QString*, std::optional<double>>> m_calcFields;
    std::map<const Element*, const Region*> m_regionOf;
    QHash<const Element*, QString> m_lastShown; // suppressed repeated values, per page

    bool shown(const Element& e) const;
    void addText(Page& p, const Element& e, double y, double x, double w, double h, const QString& text,
                 const FontStyle* font = nullptr);
    void addUtf8(Page& p, const Element& e, double y, double x, double w, double h, std::string_view utf8);
    LateText lateText(LateText::What what, const Element& e, double top, const Calc* calc = nullptr);
    double layoutChild(Report& child, LaidBand& parent, double top);
};

} // namespace report
