#pragma once

#include "report/Align.h"
#include "report/FontMetrics.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// What a page shows, as a compact list of drawing operations in millimetres from the page's
// top-left corner. Texts are stored as UTF-8 in one buffer per page; fonts and pictures are
// numbered in the document (Document below), so thousands of pages fit in memory.
struct TextOp
{
    float x, y;          // top-left of the box the text line is placed in
    float width, height; // the box
    uint32_t offset;     // into Page::texts
    uint16_t length;
    uint16_t font;
    Align align; // within the box
};

struct LineOp
{
    float x1, y1, x2, y2;
    float weight; // points
    uint32_t color;
};

struct RectOp
{
    float x, y, width, height;
    uint32_t fill; // ARGB; alpha 0: not filled
    float border;  // points; 0: no border
};

struct ImageOp
{
    float x, y, width, height;
    uint32_t image;
};

struct CheckOp
{
    float x, y, width, height;
    bool checked;
};

class Page
{
public:
    int number = 0; // in this production, from 1

    void addText(float x, float y, float w, float h, const QString& text, uint16_t font, Align align = Align::Left);
    void addUtf8(float x, float y, float w, float h, std::string_view utf8, uint16_t font, Align align = Align::Left);
    // Appends another page's operations, moved down by dy.
    void append(const Page& other, float dy);
    void addLine(const LineOp& l) { lines.push_back(l); }
    void addRect(const RectOp& r) { rects.push_back(r); }
    void addImage(const ImageOp& i) { images.push_back(i); }
    void addCheck(const CheckOp& c) { checks.push_back(c); }

    QString text(const TextOp& t) const { return QString::fromUtf8(texts.data() + t.offset, t.length); }
    size_t memoryBytes() const;

    // Drawing order: rectangles, images, lines, check boxes, texts.
    std::vector<RectOp> rects;
    std::vector<ImageOp> images;
    std::vector<LineOp> lines;
    std::vector<CheckOp> checks;
    std::vector<TextOp> textOps;
    std::string texts;
};

// The fonts and pictures that pages refer to by number, and the paper.
class Document
{
public:
    double pageWidth = 210, pageHeight = 297; // mm
    QString title;

    uint16_t fontId(const FontStyle& font);
    const FontStyle& font(uint16_t id) const { return m_fonts[id]; }
    size_t fontCount() const { return m_fonts.size(); }

    uint32_t imageId(const QImage& image); // the same picture (cacheKey) is stored once
    const QImage& image(uint32_t id) const { return m_images[id]; }

private:
    std::vector<FontStyle> m_fonts;
    size_t m_lastFont = 0; // looked up again first: a band's texts mostly share a style
    std::vector<QImage> m_images;
    std::vector<qint64> m_imageKeys;
};

} // namespace report
