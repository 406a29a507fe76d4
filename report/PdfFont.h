#pragma once

#include "report/FontMetrics.h"
#include "report/PdfObjects.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace report {

// A TrueType face as a PDF embeds it: texts become glyph numbers (the Identity-H encoding),
// and the glyphs used are remembered so that, once the last page is written, the file gets
// the face with only their outlines (glyph numbers unchanged), their widths, and the map back
// to Unicode that copying and searching the text read.
class PdfFont
{
public:
    explicit PdfFont(const FontFace& face) : m_face(face) {}
    const FontFace& face() const { return m_face; }

    // A UTF-8 text as a PDF string of two-byte glyph numbers; returns its width in ems.
    double appendGlyphs(std::string& out, std::string_view utf8);

    // A name unique to this set of glyphs, as PDF subset fonts are named: "ABCDEF+Face-Bold".
    QByteArray subsetName() const;
    QByteArray program() const;   // the TrueType file with the used outlines only
    pdf::Array widths() const;    // the CIDFont's /W array
    QByteArray toUnicode() const; // the ToUnicode CMap
    bool fixedPitch() const;
    bool italic() const;
    // In thousandths of the em, as a FontDescriptor wants them.
    int ascent() const;
    int descent() const; // negative
    pdf::Array boundingBox() const;

private:
    int thousandths(double units) const;

    const FontFace& m_face;
    // The glyphs drawn, in glyph order, each with the first character drawn with it.
    std::vector<std::pair<quint16, char32_t>> used() const;

    static constexpr char32_t unused = 0xFFFFFFFF;
    std::vector<char32_t> m_characterOf; // by glyph: the first character drawn with it, or unused

    // A character of the first 256 code points as a page's text writes it, worked out at its
    // first use: nearly all of a book's characters, a few million of them.
    struct Latin
    {
        bool known = false;
        quint8 length = 0; // of the string's bytes: its glyph number, escaped
        char bytes[4];
        double ems;
    };
    Latin m_latin[256];
    quint16 glyphOf(char32_t c); // remembered as drawn
};

} // namespace report
