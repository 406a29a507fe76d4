/*
 * Measures text from the advance widths stored in TrueType files. A face parses its file once into
 * a character-to-glyph map and a table of advances; the library picks a file for a style, keeps
 * each face it has loaded and adds up advances into millimetres. Load errors surface as exceptions
 * on the first use of a style.
 */
#include "report/FontMetrics.h"

#include "report/BigEndian.h"
#include "report/Units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace report {

using namespace bigendian;

FontFace::FontFace(const QString& path) : m_path(path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot open font " + path).toStdString());
    m_data = f.readAll();
    const QByteArray& d = m_data;
    const int tables = u16(d, 4);
    for (int i = 0; i < tables; ++i) {
        // The table records are 16 bytes each after a 12-byte header, so the record at index 2
        // starts at 44.
        const qsizetype rec = 12 + i * 16, offset = u32(d, rec + 8), length = u32(d, rec + 12);
        // Checked for each table here, so table() can later cut one out without getting a
        // shortened piece.
        if (offset + length > d.size()) throw std::runtime_error("truncated font file: " + path.toStdString());
        m_tables.insert(d.mid(rec, 4), {offset, length});
    }
    // A table that is absent gives -1, which is tested before any offset is used.
    const auto offsetOf = [this](const char* tag) { return m_tables.value(tag, {-1, 0}).first; };
    const qsizetype head = offsetOf("head"), hhea = offsetOf("hhea"), hmtx = offsetOf("hmtx"), cmap = offsetOf("cmap");
    if (head < 0 || hhea < 0 || hmtx < 0 || cmap < 0)
        throw std::runtime_error("not a TrueType font: " + path.toStdString());
    m_unitsPerEm = u16(d, head + 18);
    m_ascender = s16(d, hhea + 4);
    m_descender = s16(d, hhea + 6);
    const int metrics = u16(d, hhea + 34);
    m_advances.resize(size_t(metrics));
    // The step is 4 because each advance is followed by the glyph's side bearing, which is not
    // needed here.
    for (int g = 0; g < metrics; ++g) m_advances[size_t(g)] = u16(d, hmtx + 4 * g);

    // cmap: the Unicode BMP subtable (format 4)
    m_glyphOf.assign(0x10000, 0);
    const int subtables = u16(d, cmap + 2);
    for (int i = 0; i < subtables; ++i) {
        const int platform = u16(d, cmap + 4 + i * 8), encoding = u16(d, cmap + 6 + i * 8);
        const qsizetype sub = cmap + u32(d, cmap + 8 + i * 8);
        // The first suitable subtable is used and ends the search. If there is none, every
        // character keeps glyph 0.
        if (!((platform == 3 && encoding == 1) || platform == 0) || u16(d, sub) != 4) continue;
        const int segments = u16(d, sub + 6) / 2;
        // The extra 2 skips a padding word between the end codes and the start codes.
        const qsizetype ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                        ranges = deltas + 2 * segments;
        for (int s = 0; s < segments; ++s) {
            const int end = u16(d, ends + 2 * s), start = u16(d, starts + 2 * s);
            const int delta = s16(d, deltas + 2 * s), rangeOffset = u16(d, ranges + 2 * s);
            for (int c = start; c <= end && c < 0xFFFF; ++c) {
                int glyph;
                if (rangeOffset == 0) {
                    // The sum wraps at 16 bits: character 61472 with a delta of 4096 gives 65568,
                    // which becomes glyph 32.
                    glyph = (c + delta) & 0xFFFF;
                } else {
                    // The offset counts from the position of its own entry in the range array,
                    // hence the 2 * s.
                    qsizetype at = ranges + 2 * s + rangeOffset + 2 * (c - start);
                    glyph = u16(d, at);
                    // Zero means that the character has no glyph, so the delta must not turn it
                    // into another one.
                    if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
                }
                m_glyphOf[size_t(c)] = quint16(glyph);
            }
        }
        break;
    }
    // Has to come last, as it needs the glyph map, the advances and the units per em.
    for (char32_t c = 0; c < latin; ++c) m_latinAdvance[c] = advanceUnits(glyph(c)) / m_unitsPerEm;
}

unsigned FontFace::advanceUnits(quint16 glyph) const
{
    if (m_advances.empty()) return unsigned(m_unitsPerEm / 2);
    // glyphs past the metrics table share its last advance
    return glyph < m_advances.size() ? m_advances[glyph] : m_advances.back();
}

QByteArray FontFace::table(const char* tag) const
{
    // An unknown tag gives an empty array, not an error.
    const auto [offset, length] = m_tables.value(tag, {0, 0});
    return m_data.mid(offset, length);
}

FontLibrary& FontLibrary::instance()
{
    static FontLibrary library;
    return library;
}

QString FontLibrary::facePath(const FontStyle& font)
{
    const QString f = font.family.toLower();
    QString family = "LiberationSans";
    if (f.contains("courier") || f.contains("mono")) family = "LiberationMono";
    else if (f.contains("times") || f.contains("serif")) family = "LiberationSerif";
    QString style = font.bold && font.italic ? "BoldItalic" : font.bold ? "Bold" : font.italic ? "Italic" : "Regular";
    const QString file = family + "-" + style + ".ttf";
    QStringList dirs;
    // The directory from the environment is searched before the system ones, so its fonts win.
    if (QString dir = qEnvironmentVariable("LIVROS_FONT_DIR"); !dir.isEmpty()) dirs << dir;
    dirs << "/usr/share/fonts/truetype/liberation2"
         << "/usr/share/fonts/truetype/liberation"
         << "/usr/share/fonts/liberation";
    for (const QString& dir : dirs)
        if (QFileInfo::exists(dir + "/" + file)) return dir + "/" + file;
    throw std::runtime_error(("font not found: " + file + " (install fonts-liberation2)").toStdString());
}

const FontFace& FontLibrary::face(const FontStyle& font)
{
    // Two levels of cache: a known style avoids the file search, and a new style whose file is
    // already loaded shares that face. Arial and Helvetica both end at the same sans file, read
    // once.
    for (const Known& k : m_byStyle)
        if (k.bold == font.bold && k.italic == font.italic && FontStyle::sameText(k.family, font.family))
            return *k.face;
    const QString path = facePath(font);
    const FontFace* found = nullptr;
    for (const auto& f : m_faces)
        if (f->path() == path) found = f.get();
    if (!found) {
        // Faces are held by pointer, so the references handed out stay valid when the list grows.
        // If loading throws, neither list changes.
        m_faces.push_back(std::make_unique<FontFace>(path));
        found = m_faces.back().get();
    }
    m_byStyle.push_back({font.family, font.bold, font.italic, found});
    return *found;
}

double FontLibrary::textWidth(QStringView text, const FontStyle& font)
{
    return textWidth(text, face(font), font.size);
}

double FontLibrary::textWidth(QStringView text, const FontFace& f, double points)
{
    double ems = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is one character and is measured once; half a pair on its own is
        // measured as it stands.
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        ems += f.advance(c);
    }
    // Advances are in ems, so the font size scales the total: 2.5 ems at 10 points are 25 points,
    // about 8.82 mm.
    return ems * mmFromPoints(points);
}

double FontLibrary::textWidth(std::string_view latin1, const FontFace& f, double points)
{
    double ems = 0;
    // Latin-1 codes equal the Unicode ones, so each byte is a character; the cast keeps those from
    // 0x80 up from turning negative.
    for (const char c : latin1) ems += f.advance(uchar(c));
    return ems * mmFromPoints(points);
}

double FontLibrary::lineHeight(const FontStyle& font)
{
    const FontFace& f = face(font);
    return (f.ascent() + f.descent()) * mmFromPoints(font.size);
}

double FontLibrary::ascent(const FontStyle& font)
{
    return face(font).ascent() * mmFromPoints(font.size);
}

} // namespace report
