#include "report/PageBreaker.h"

namespace report {

PageBreaker::BandPlace PageBreaker::placeBand(double height, const PageSpace& space)
{
    if (height <= space.left + tolerance) return BandPlace::Here;
    if (height > space.capacity) return BandPlace::InPieces;
    // a page whose body is still empty has nothing better to offer
    return space.bodyEmpty ? BandPlace::Here : BandPlace::NextPage;
}

PageBreaker::GroupPlace PageBreaker::placeHeldGroup(double held, const PageSpace& space)
{
    if (held <= space.left) return GroupPlace::Hold;
    return held <= space.capacity ? GroupPlace::NextPage : GroupPlace::Flow;
}

} // namespace report
