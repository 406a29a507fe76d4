#pragma once

namespace report {

// Room on the page being filled, in millimetres.
struct PageSpace
{
    double left = 0;       // from where the next band goes down to the page footer
    double capacity = 0;   // of an empty page body, between the page header and footer
    bool bodyEmpty = true; // nothing placed yet under the page header
};

// Where a band, or a group kept together, goes: answered from heights alone, without data or
// widgets, so the rules can be read and tested as a table.
class PageBreaker
{
public:
    // Heights are sums of element positions held as floats: a band that overshoots the room
    // by less than this still fits.
    static constexpr double tolerance = 1e-9;

    enum class BandPlace {
        Here,     // it fits in the space left (or nothing better is possible)
        NextPage, // it fits a page but not what is left of this one
        InPieces, // it is taller than any page: it starts here and goes on over the next pages
    };
    static BandPlace placeBand(double height, const PageSpace& space);

    enum class GroupPlace {
        Hold,     // keep collecting the group's bands: whether it fits a page is not known yet
        Here,     // the whole group fits in the space left
        NextPage, // the whole group fits a page but not what is left of this one
        Flow,     // no page holds it whole: it starts here and runs over pages
    };
    // `held` is the height of the group's bands collected so far; `complete` says whether its
    // footer is among them. A group moves to the next page only when it fits there whole: each
    // page it moved for nothing would be a numbered page of the official book left blank.
    static GroupPlace placeHeldGroup(double held, bool complete, const PageSpace& space);
};

} // namespace report
