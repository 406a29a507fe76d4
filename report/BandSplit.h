#pragma once

#include "report/LaidBand.h"

namespace report {

// Cuts a laid band taller than the room left: keeps in `band` what fits in `room` (mm) and
// returns the rest, moved up to start at 0, led by the elements printed again on overflow. A
// text line is never cut through: the cut moves up to the first line it would cross. The
// band's sums count with its last piece.
LaidBand splitBand(LaidBand& band, double room);

} // namespace report
