#pragma once

#include "report/BandLayout.h"
#include "report/PageAssembly.h"

#include <functional>
#include <optional>

namespace report {

// One pass over a report's data: bands strictly in data order, groups opening and closing as
// their field changes, a group kept together held back until the breaker says where it goes.
class Production
{
public:
    Production(Report& report, Document& document, Device* device, int totalPages, const QDateTime& printTime);

    // Returns the number of pages produced.
    int execute();

    std::function<void(int pages)> progress;
    std::function<bool()> stop; // true ends the production at the next record

    // Whether the production was stopped before the end of its data.
    bool stopped() const { return m_stopped; }

private:
    Report& m_report;
    BandLayout m_layout;
    GroupTrack m_groups;
    PageAssembly m_pages;

    // the bands of a group kept together, not yet placed
    bool m_holding = false;
    int m_holdGroup = -1;
    std::vector<LaidBand> m_held;
    double m_heldHeight = 0;

    // the last detail, placed with the next band, when a group's footer keeps it
    bool m_keepsLastDetail = false;
    std::optional<LaidBand> m_lastDetail;

    bool m_stopped = false;
    bool mustStop();
    void startGroup(int g);
    void endGroup(int g);
    void sendDetail(LaidBand band);
    void send(LaidBand band, bool endsHeldGroup = false);
    void placeLastDetail();
    void releaseHeld();
};

} // namespace report
