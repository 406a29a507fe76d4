// Where bands and groups kept together go, from heights alone: each row says why.

#include "report/PageBreaker.h"

#include <gtest/gtest.h>

using report::PageBreaker;
using report::PageSpace;
using Band = PageBreaker::BandPlace;
using Group = PageBreaker::GroupPlace;

namespace {

// A test name from a row's name: letters and digits, the rest as underscores.
std::string rowName(std::string name)
{
    // GoogleTest takes only letters, digits and underscores in these names. The cast matters
    // because isalnum() is undefined for a negative char. "fills exactly" becomes fills_exactly.
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// `space` gives, in order, the room left on the page, the room on an empty page and whether the
// page is still empty. `why` is printed when the row fails.
struct BandCase
{
    const char* name;
    double height;
    PageSpace space;
    Band expected;
    const char* why;
};

// The rows sit on the borders of the rule: 10 in 10 stays, 12 in 10 moves, 40 moves as it fills a
// fresh page exactly, and 41 is split.
const BandCase bandCases[] = {
    {"fits", 4, {10, 40, false}, Band::Here, "4 mm in 10 left"},
    {"fills exactly", 10, {10, 40, false}, Band::Here, "a band as tall as the room fits"},
    {"float noise", 10 + 1e-12, {10, 40, false}, Band::Here, "sums of float positions overshoot by nothing real"},
    {"does not fit", 12, {10, 40, false}, Band::NextPage, "12 mm in 10 left, but a page holds 40"},
    {"page-tall band", 40, {10, 40, false}, Band::NextPage, "exactly a page: it fits a fresh one whole"},
    {"empty page", 12, {10, 40, true}, Band::Here, "nothing placed yet: a new page would give no more room"},
    {"taller than a page", 41, {10, 40, false}, Band::InPieces, "no page holds it: it starts here and goes on"},
    {"taller than a fresh page", 41, {40, 40, true}, Band::InPieces, "no page holds it, not even an empty one"},
};

// GoogleTest finds this by the argument's type and uses it to print a row; otherwise it would show
// the struct's raw bytes.
void PrintTo(const BandCase& c, std::ostream* os)
{
    *os << c.name;
}

class BandPlacement : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(BandPlacement, GoesWhereItFits)
{
    const BandCase& c = GetParam();
    EXPECT_EQ(PageBreaker::placeBand(c.height, c.space), c.expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(PageBreaker, BandPlacement, ::testing::ValuesIn(bandCases),
                         [](const auto& info) { return rowName(info.param.name); });

// `held` is the height collected so far and `complete` tells whether the group's end has been
// reached, after which the height is final.
struct GroupCase
{
    const char* name;
    double held;
    bool complete;
    PageSpace space;
    Group expected;
    const char* why;
};

// The same 12 mm is held while the group is open and moved to the next page once it is complete.
// Past 40 mm the answer is Flow even before the end, as more records can only make the group
// taller.
const GroupCase groupCases[] = {
    {"still fits", 8, false, {10, 40, false}, Group::Hold, "8 mm of the group so far in 10 left: keep collecting"},
    {"not known yet",
     12,
     false,
     {10, 40, false},
     Group::Hold,
     "past the room left, but the rest of the group decides whether a page holds it"},
    {"whole group fits here", 10, true, {10, 40, false}, Group::Here, "the footer is in and 10 mm fit in 10"},
    {"whole group fits a new page", 12, true, {10, 40, false}, Group::NextPage, "12 mm in 10 left; a page holds 40"},
    {"a page exactly", 40, true, {10, 40, false}, Group::NextPage, "as tall as a page: it fits a fresh one"},
    {"longer than a page",
     41,
     false,
     {10, 40, false},
     Group::Flow,
     "no page will hold it whole: it starts here, no page is left blank for it"},
    {"longer than a page at its end", 45, true, {30, 40, false}, Group::Flow, "no page holds it whole"},
};

void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroupPlacement : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P(GroupPlacement, MovesOnlyWhereItFitsWhole)
{
    const GroupCase& c = GetParam();
    EXPECT_EQ(PageBreaker::placeHeldGroup(c.held, c.complete, c.space), c.expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(PageBreaker, GroupPlacement, ::testing::ValuesIn(groupCases),
                         [](const auto& info) { return rowName(info.param.name); });

} // namespace
