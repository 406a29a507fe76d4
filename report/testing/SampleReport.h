#pragma once

#include "report/Report.h"

namespace report::testing {

// A page of a book-like report: a header with a picture, rules, a shaded caption box and a
// check box; a detail of dates, accented texts and amounts; a footer with the page number.
struct SampleReport
{
    explicit SampleReport(int records);
    MemoryPipeline data;
    Report report;
};

} // namespace report::testing
