#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace report {

// A font as the layouts name it.
struct FontStyle
{
    QString family = "Arial";
    double size = 8; // points
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;

    // The family compared last: a page looks up a style for every text it sets.
    bool operator==(const FontStyle& o) const
    {
        return size == o.size && bold == o.bold && italic == o.italic && color == o.color && sameText(family, o.family);
    }
    // Two texts alike byte for byte, without QString's general comparison.
    static bool sameText(const QString& a, const QString& b)
    {
        return a.size() == b.size()
               && (a.constData() == b.constData()
                   || std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
    }
};

// One TrueType face read from its file: the advance widths and vertical metrics every device
// measures text with (so a page wraps and breaks the same everywhere), and the glyphs and
// tables a PDF embeds.
class FontFace
{
public:
    // Throws std::runtime_error when the file cannot be read as TrueType.
    explicit FontFace(const QString& path);

    const QString& path() const { return m_path; }
    double unitsPerEm() const { return m_unitsPerEm; }
    double ascent() const { return m_ascender / m_unitsPerEm; }    // of the em
    double descent() const { return -m_descender / m_unitsPerEm; } // positive, of the em
    // Advance of a character, in ems.
    double advance(char32_t c) const { return c < latin ? m_latinAdvance[c] : advanceUnits(glyph(c)) / m_unitsPerEm; }

    // The glyph of a character (0, the missing glyph, outside the font) and its advance in
    // font units.
    quint16 glyph(char32_t c) const { return c < m_glyphOf.size() ? m_glyphOf[c] : 0; }
    unsigned advanceUnits(quint16 glyph) const;
    // A table of the file by its tag ("glyf", "head"...); empty when the face has none.
    QByteArray table(const char* tag) const;

private:
    QString m_path;
    QByteArray m_data;
    QHash<QByteArray, std::pair<qsizetype, qsizetype>> m_tables; // tag: offset, length
    double m_unitsPerEm = 2048;
    double m_ascender = 0, m_descender = 0;
    std::vector<unsigned short> m_advances; // by glyph
    std::vector<unsigned short> m_glyphOf;  // by BMP code point
    // The advances of the first 256 code points, worked out once: nearly every character a
    // book measures.
    static constexpr char32_t latin = 256;
    double m_latinAdvance[latin];
};

// The faces of the report fonts: Arial and the Windows UI fonts map to Liberation Sans,
// Courier New to Liberation Mono, Times New Roman to Liberation Serif.
class FontLibrary
{
public:
    static FontLibrary& instance();

    const FontFace& face(const FontStyle& font);
    QString facePath(const FontStyle& font);

    // Width of a text in millimetres.
    double textWidth(QStringView text, const FontStyle& font);
    // The same in a face already found, at a size in points.
    static double textWidth(QStringView text, const FontFace& face, double points);
    static double textWidth(std::string_view latin1, const FontFace& face, double points);
    // Height of one line (ascent + descent) in millimetres, and the ascent alone.
    double lineHeight(const FontStyle& font);
    double ascent(const FontStyle& font);

private:
    FontLibrary() = default;
    std::vector<std::unique_ptr<FontFace>> m_faces;
    struct Known
    {
        QString family;
        bool bold, italic;
        const FontFace* face;
    };
    std::vector<Known> m_byStyle; // a handful: scanned, for every text measured
};

} // namespace report
