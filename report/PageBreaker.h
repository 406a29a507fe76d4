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
        Hold,     // keep collecting the group's bands: it still fits here
        NextPage, // start the group on a new page, where it fits whole
        Flow,     // stop holding: place what was held here and let the group run over pages
    };
    // `held` is the height of the group's bands collected so far.
    static GroupPlace placeHeldGroup(double held, const PageSpace& space);
};

} // namespace report
