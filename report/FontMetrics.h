#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <memory>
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

    bool operator==(const FontStyle& o) const
    {
        return family == o.family && size == o.size && bold == o.bold && italic == o.italic && color == o.color;
    }
};

// The advance widths and vertical metrics of one TrueType face, read from its file. Every
// device measures text with these, so a page wraps and breaks the same everywhere.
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
    double advance(char32_t c) const;

private:
    QString m_path;
    double m_unitsPerEm = 2048;
    double m_ascender = 0, m_descender = 0;
    std::vector<unsigned short> m_advances; // by glyph
    std::vector<unsigned short> m_glyphOf;  // by BMP code point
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
    double textWidth(const QString& text, const FontStyle& font);
    // Height of one line (ascent + descent) in millimetres, and the ascent alone.
    double lineHeight(const FontStyle& font);
    double ascent(const FontStyle& font);

private:
    FontLibrary() = default;
    std::vector<std::unique_ptr<FontFace>> m_faces;
    QHash<QString, const FontFace*> m_byStyle; // family|bold|italic
};

} // namespace report
