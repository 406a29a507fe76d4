#include "report/PageBreaker.h"

namespace report {

PageBreaker::BandPlace PageBreaker::placeBand(double height, const PageSpace& space)
{
    if (height <= space.left + tolerance) return BandPlace::Here;
    if (height > space.capacity) return BandPlace::InPieces;
    // a page whose body is still empty has nothing better to offer
    return space.bodyEmpty ? BandPlace::Here : BandPlace::NextPage;
}

PageBreaker::GroupPlace PageBreaker::placeHeldGroup(double held, bool complete, const PageSpace& space)
{
    if (held > space.capacity) return GroupPlace::Flow;
    if (!complete) return GroupPlace::Hold;
    return held <= space.left + tolerance ? GroupPlace::Here : GroupPlace::NextPage;
}

} // namespace report
