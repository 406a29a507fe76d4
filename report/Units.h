#pragma once

namespace report {

// Layout units are millimetres. Handlers that think in screen pixels (96 per inch), points
// or inches convert here.
constexpr double mmPerInch = 25.4;
constexpr double pointsPerInch = 72.0;
constexpr double pixelsPerInch = 96.0;

constexpr double mmFromInches(double in)
{
    return in * mmPerInch;
}
constexpr double mmFromPoints(double pt)
{
    return pt * mmPerInch / pointsPerInch;
}
constexpr double mmFromPixels(double px)
{
    return px * mmPerInch / pixelsPerInch;
}
constexpr double pointsFromMm(double mm)
{
    return mm * pointsPerInch / mmPerInch;
}
constexpr double pixelsFromMm(double mm)
{
    return mm * pixelsPerInch / mmPerInch;
}
constexpr double inchesFromMm(double mm)
{
    return mm / mmPerInch;
}

} // namespace report
