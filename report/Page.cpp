/*
 * Collects what a page draws as lists of operations and numbers the fonts and pictures they refer
 * to. Text in either form ends in addUtf8, which puts the bytes at the end of the page's one
 * buffer and records offset and length. append copies font and picture numbers unchanged, so both
 * pages must have got them from the same Document.
 */
#include "report/Page.h"

namespace report {

void Page::addText(float x, float y, float w, float h, const QString& text, uint16_t font, Align align)
{
    // most texts are short and ASCII: copied through a buffer, appended at once
    const QChar* from = text.constData();
    char ascii[256];
    qsizetype n = 0;
    if (text.size() <= qsizetype(sizeof ascii))
        for (; n < text.size() && from[n].unicode() < 0x80; ++n) ascii[n] = char(from[n].unicode());
    // An empty text gets here with n at 0 and still records an operation; one over 256 units also
    // leaves n at 0 and takes the conversion below.
    if (n == text.size()) return addUtf8(x, y, w, h, std::string_view(ascii, size_t(n)), font, align);
    const QByteArray utf8 = text.toUtf8();
    addUtf8(x, y, w, h, std::string_view(utf8.constData(), size_t(utf8.size())), font, align);
}

void Page::addUtf8(float x, float y, float w, float h, std::string_view utf8, uint16_t font, Align align)
{
    const size_t offset = texts.size();
    size_t length = std::min<size_t>(utf8.size(), 65535);
    // utf8[length] is the first byte dropped. A two-byte character at 65534 and 65535 moves the
    // cut back to 65534.
    if (length < utf8.size()) // a text cut short ends before the character it would split
        while (length > 0 && (uchar(utf8[length]) & 0xc0) == 0x80) --length;
    texts.append(utf8.data(), length);
    textOps.push_back({x, y, w, h, uint32_t(offset), uint16_t(length), font, align});
}

void Page::append(const Page& o, float dy)
{
    for (RectOp r : o.rects) r.y += dy, rects.push_back(r);
    for (ImageOp i : o.images) i.y += dy, images.push_back(i);
    for (LineOp l : o.lines) l.y1 += dy, l.y2 += dy, lines.push_back(l);
    for (CheckOp c : o.checks) c.y += dy, checks.push_back(c);
    // Taken before the buffer grows: with 100 bytes here, the other page's offset 20 becomes 120.
    const uint32_t base = uint32_t(texts.size());
    texts += o.texts;
    for (TextOp t : o.textOps) t.y += dy, t.offset += base, textOps.push_back(t);
}

size_t Page::memoryBytes() const
{
    return sizeof(Page) + rects.capacity() * sizeof(RectOp) + images.capacity() * sizeof(ImageOp)
           + lines.capacity() * sizeof(LineOp) + checks.capacity() * sizeof(CheckOp)
           + textOps.capacity() * sizeof(TextOp) + texts.capacity();
}

uint16_t Document::fontId(const FontStyle& font)
{
    if (m_lastFont < m_fonts.size() && m_fonts[m_lastFont] == font) return uint16_t(m_lastFont);
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font) return uint16_t(m_lastFont = i);
    m_fonts.push_back(font);
    return uint16_t(m_lastFont = m_fonts.size() - 1);
}

uint32_t Document::imageId(const QImage& image)
{
    // Keys and pictures share their index, so both vectors must grow together.
    for (size_t i = 0; i < m_imageKeys.size(); ++i)
        if (m_imageKeys[i] == image.cacheKey()) return uint32_t(i);
    m_images.push_back(image);
    m_imageKeys.push_back(image.cacheKey());
    return uint32_t(m_images.size() - 1);
}

} // namespace report
