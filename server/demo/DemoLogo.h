#pragma once

#include <QByteArray>

namespace server::demo {

// A company logo for the demo data: an uncompressed 24-bit BMP picture, 240 x 96, drawn in
// the company's colour.
QByteArray companyLogo(unsigned rgb, int variant);

} // namespace server::demo
