#include "report/FontMetrics.h"

#include "report/Units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace report {

namespace {

quint16 u16(const QByteArray& d, qsizetype at)
{
    if (at + 2 > d.size()) throw std::runtime_error("truncated font file");
    return quint16((uchar(d[at]) << 8) | uchar(d[at + 1]));
}

qint16 s16(const QByteArray& d, qsizetype at)
{
    return qint16(u16(d, at));
}

quint32 u32(const QByteArray& d, qsizetype at)
{
    return (quint32(u16(d, at)) << 16) | u16(d, at + 2);
}

} // namespace

FontFace::FontFace(const QString& path) : m_path(path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot open font " + path).toStdString());
    const QByteArray d = f.readAll();
    const int tables = u16(d, 4);
    qsizetype head = -1, hhea = -1, hmtx = -1, cmap = -1;
    for (int i = 0; i < tables; ++i) {
        qsizetype rec = 12 + i * 16;
        QByteArray tag = d.mid(rec, 4);
        qsizetype offset = u32(d, rec + 8);
        if (tag == "head") head = offset;
        else if (tag == "hhea") hhea = offset;
        else if (tag == "hmtx") hmtx = offset;
        else if (tag == "cmap") cmap = offset;
    }
    if (head < 0 || hhea < 0 || hmtx < 0 || cmap < 0)
        throw std::runtime_error("not a TrueType font: " + path.toStdString());
    m_unitsPerEm = u16(d, head + 18);
    m_ascender = s16(d, hhea + 4);
    m_descender = s16(d, hhea + 6);
    const int metrics = u16(d, hhea + 34);
    m_advances.resize(size_t(metrics));
    for (int g = 0; g < metrics; ++g) m_advances[size_t(g)] = u16(d, hmtx + 4 * g);

    // cmap: the Unicode BMP subtable (format 4)
    m_glyphOf.assign(0x10000, 0);
    const int subtables = u16(d, cmap + 2);
    for (int i = 0; i < subtables; ++i) {
        const int platform = u16(d, cmap + 4 + i * 8), encoding = u16(d, cmap + 6 + i * 8);
        const qsizetype sub = cmap + u32(d, cmap + 8 + i * 8);
        if (!((platform == 3 && encoding == 1) || platform == 0) || u16(d, sub) != 4) continue;
        const int segments = u16(d, sub + 6) / 2;
        const qsizetype ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                        ranges = deltas + 2 * segments;
        for (int s = 0; s < segments; ++s) {
            const int end = u16(d, ends + 2 * s), start = u16(d, starts + 2 * s);
            const int delta = s16(d, deltas + 2 * s), rangeOffset = u16(d, ranges + 2 * s);
            for (int c = start; c <= end && c < 0xFFFF; ++c) {
                int glyph;
                if (rangeOffset == 0) {
                    glyph = (c + delta) & 0xFFFF;
                } else {
                    qsizetype at = ranges + 2 * s + rangeOffset + 2 * (c - start);
                    glyph = u16(d, at);
                    if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
                }
                m_glyphOf[size_t(c)] = quint16(glyph);
            }
        }
        break;
    }
}

double FontFace::advance(char32_t c) const
{
    unsigned glyph = c < 0x10000 ? m_glyphOf[c] : 0;
    if (m_advances.empty()) return 0.5;
    unsigned short units = glyph < m_advances.size() ? m_advances[glyph] : m_advances.back();
    return units / m_unitsPerEm;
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
    const QString key = font.family.toLower() + (font.bold ? "|b" : "|") + (font.italic ? "i" : "");
    if (const FontFace* known = m_byStyle.value(key)) return *known;
    const QString path = facePath(font);
    const FontFace* found = nullptr;
    for (const auto& f : m_faces)
        if (f->path() == path) found = f.get();
    if (!found) {
        m_faces.push_back(std::make_unique<FontFace>(path));
        found = m_faces.back().get();
    }
    m_byStyle.insert(key, found);
    return *found;
}

double FontLibrary::textWidth(const QString& text, const FontStyle& font)
{
    const FontFace& f = face(font);
    double ems = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        ems += f.advance(c);
    }
    return ems * mmFromPoints(font.size);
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
