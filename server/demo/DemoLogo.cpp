/*
 * Paints an emblem and three bars into a white pixel buffer, then joins the BMP headers and that
 * buffer into one byte array. The buffer already has the row order, padding and colour order of
 * the file, so it is appended unchanged. The header fields carry no names in the output: the order
 * of the put32 and put16 calls is the layout.
 */
#include "server/demo/DemoLogo.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace server::demo {

namespace {

void put32(QByteArray& b, std::uint32_t v)
{
    // Lowest byte first whatever the host's byte order, as BMP requires: 54 becomes 36 00 00 00 in
    // hexadecimal.
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
}

void put16(QByteArray& b, std::uint16_t v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

} // namespace

QByteArray companyLogo(unsigned rgb, int variant)
{
    const int width = 240, height = 96;
    // BMP rows are padded to a multiple of four bytes; 240 * 3 = 720 needs no padding.
    const int rowBytes = (width * 3 + 3) & ~3;
    const unsigned char r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, bl = rgb & 0xff;
    std::vector<unsigned char> pixels(size_t(rowBytes) * height, 0xff);
    auto set = [&](int x, int y, unsigned char pr, unsigned char pg, unsigned char pb) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        // The positive height in the header means bottom-up rows, so y = 0 goes to row 95.
        unsigned char* p = &pixels[size_t(height - 1 - y) * rowBytes + size_t(x) * 3];
        p[0] = pb, p[1] = pg, p[2] = pr;
    };
    // an emblem: a filled circle with a white ring, then bars of decreasing length
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 96; ++x) {
            double d = std::hypot(x - 48.0, y - 48.0);
            if (d < 40) set(x, y, r, g, bl);
            if (d > 26 && d < 31) set(x, y, 0xff, 0xff, 0xff);
        }
    for (int bar = 0; bar < 3; ++bar) {
        // Variant 2 gives lengths of 130, 99 and 68 pixels.
        int top = 22 + bar * 20, length = 130 - bar * (25 + variant * 3);
        for (int y = top; y < top + 12; ++y)
            for (int x = 106; x < 106 + length; ++x)
                set(x, y, bar == 1 ? 0x70 : r, bar == 1 ? 0x70 : g, bar == 1 ? 0x70 : bl);
    }
    QByteArray bmp;
    bmp.append("BM");
    put32(bmp, 54 + rowBytes * height);
    put32(bmp, 0);
    put32(bmp, 54);
    put32(bmp, 40);
    put32(bmp, width);
    put32(bmp, height);
    put16(bmp, 1);
    put16(bmp, 24);
    put32(bmp, 0);
    put32(bmp, rowBytes * height);
    put32(bmp, 2835);
    put32(bmp, 2835);
    put32(bmp, 0);
    put32(bmp, 0);
    bmp.append(reinterpret_cast<const char*>(pixels.data()), int(pixels.size()));
    return bmp;
}

} // namespace server::demo
