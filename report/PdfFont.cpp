/*
 * Turns UTF-8 texts into PDF strings of glyph numbers and builds, from the glyphs those texts
 * drew, what the file embeds for the face. appendGlyphs looks each character up through glyphOf,
 * which records its glyph in m_characterOf. used() lists that record, and subsetName, program,
 * widths and toUnicode all work from the list, so they belong after the last appendGlyphs: a glyph
 * drawn later would be lacking from them. The remaining methods read the face's own metrics and
 * tables and do not depend on the texts.
 */
#include "report/PdfFont.h"

#include "report/BigEndian.h"
#include "report/PdfObjects.h"

#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace report {

using namespace bigendian;

namespace {

const char hex[] = "0123456789ABCDEF";

void appendHex16(QByteArray& out, unsigned v)
{
    out.append(hex[(v >> 12) & 15]).append(hex[(v >> 8) & 15]).append(hex[(v >> 4) & 15]).append(hex[v & 15]);
}

quint32 checksum(const QByteArray& table)
{
    quint32 sum = 0;
    QByteArray padded = table;
    // The outer % 4 makes the padding 0 rather than 4 when the size already fits; a table of 5
    // bytes gets 3 zero bytes.
    padded.append(QByteArray((4 - padded.size() % 4) % 4, '\0'));
    for (qsizetype i = 0; i < padded.size(); i += 4) sum += u32(padded, i);
    return sum;
}

// The glyphs a composite glyph is built from.
std::vector<quint16> components(const QByteArray& glyph)
{
    std::vector<quint16> parts;
    // An outline starts with a 10-byte header whose first number is the contour count, negative
    // for a composite glyph. Simple glyphs and empty outlines have no parts.
    if (glyph.size() < 10 || s16(glyph, 0) >= 0) return parts;
    enum : quint16 { WordArgs = 0x1, Scale = 0x8, More = 0x20, XYScale = 0x40, TwoByTwo = 0x80 };
    qsizetype at = 10;
    quint16 flags;
    do {
        flags = u16(glyph, at);
        parts.push_back(u16(glyph, at + 2));
        // Steps over the flags and glyph number (4 bytes), then the two arguments as words or
        // bytes, then one, two or four 2-byte scale factors. Flags 0x21 mean word arguments, no
        // scale and another part to come: 8 bytes on.
        at += 4 + ((flags & WordArgs) ? 4 : 2);
        at += (flags & Scale) ? 2 : (flags & XYScale) ? 4 : (flags & TwoByTwo) ? 8 : 0;
    } while (flags & More);
    return parts;
}

// The code point starting at `at` of a UTF-8 text that a QString wrote, and `at` moved past it.
// A character cut short at the end of the text is the replacement character.
char32_t nextCodePoint(std::string_view utf8, size_t& at)
{
    const auto byte = [&](size_t i) { return char32_t(uchar(utf8[i]) & 0x3f); };
    const char32_t lead = uchar(utf8[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    if (at + length > utf8.size()) return at = utf8.size(), U'\uFFFD';
    if (lead < 0x80) return at += 1, lead;
    if (lead < 0xe0) return at += 2, ((lead & 0x1f) << 6) | byte(at - 1);
    // `at` has already moved when the bytes are read, so at - 1 is the character's last byte. E2
    // 82 AC gives 0x2 << 12, 0x02 << 6 and 0x2C, which is U+20AC.
    if (lead < 0xf0) return at += 3, ((lead & 0x0f) << 12) | (byte(at - 2) << 6) | byte(at - 1);
    return at += 4, ((lead & 0x07) << 18) | (byte(at - 3) << 12) | (byte(at - 2) << 6) | byte(at - 1);
}

// A glyph number as a literal string holds it: two bytes, each escaped where it must be.
std::string stringBytes(quint16 glyph)
{
    // Between two and four bytes: glyph 0x0028 becomes 00 5C 28, since its low byte is an opening
    // parenthesis.
    std::string bytes;
    pdf::appendEscaped(bytes, char(glyph >> 8));
    pdf::appendEscaped(bytes, char(glyph & 0xff));
    return bytes;
}

} // namespace

quint16 PdfFont::glyphOf(char32_t c)
{
    const quint16 g = m_face.glyph(c);
    // a vector by glyph: looked up for every character of every text
    if (g >= m_characterOf.size()) m_characterOf.resize(size_t(g) + 1, unused);
    // The first character keeps the glyph. If a second one shares it, toUnicode still maps the
    // glyph back to the first.
    if (m_characterOf[g] == unused) m_characterOf[g] = c;
    return g;
}

double PdfFont::appendGlyphs(std::string& out, std::string_view utf8)
{
    // Written into a buffer as long as the text's escaped glyph numbers can be (four bytes
    // for each byte of the text), then appended at once.
    thread_local std::vector<char> buffer;
    if (buffer.size() < 4 * utf8.size() + 2) buffer.resize(4 * utf8.size() + 2);
    char* at = buffer.data();
    *at++ = '(';
    double ems = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = uchar(utf8[i]) < 0x80 ? char32_t(uchar(utf8[i++])) : nextCodePoint(utf8, i);
        if (c < std::size(m_latin)) {
            Latin& l = m_latin[c];
            if (!l.known) {
                const quint16 g = glyphOf(c);
                const std::string bytes = stringBytes(g);
                std::copy(bytes.begin(), bytes.end(), l.bytes);
                l.length = quint8(bytes.size());
                l.ems = m_face.advance(c);
                l.known = true;
            }
            ems += l.ems; // summed as the layout measured it
            // Copies all four bytes whatever the length; `at` moves by the real length, so what
            // follows overwrites the surplus.
            std::memcpy(at, l.bytes, sizeof l.bytes);
            at += l.length;
            continue;
        }
        ems += m_face.advance(c);
        const std::string bytes = stringBytes(glyphOf(c));
        at = std::copy(bytes.begin(), bytes.end(), at);
    }
    *at++ = ')';
    out.append(buffer.data(), size_t(at - buffer.data()));
    return ems;
}

std::vector<std::pair<quint16, char32_t>> PdfFont::used() const
{
    std::vector<std::pair<quint16, char32_t>> glyphs;
    for (size_t g = 0; g < m_characterOf.size(); ++g)
        if (m_characterOf[g] != unused) glyphs.emplace_back(quint16(g), m_characterOf[g]);
    return glyphs;
}

QByteArray PdfFont::subsetName() const
{
    size_t h = 0;
    // Runs over the glyphs in ascending order, so the same set gives the same tag whatever order
    // the texts drew it in. Glyphs 3 and 36 give 3 * 31 + 36 = 129, written in base 26 from the
    // lowest digit: ZEAAAA.
    for (const auto& [glyph, c] : used()) h = h * 31 + glyph;
    QByteArray tag;
    for (int i = 0; i < 6; ++i, h /= 26) tag.append(char('A' + h % 26));
    return tag + "+" + QFileInfo(m_face.path()).completeBaseName().toLatin1();
}

QByteArray PdfFont::program() const
{
    QByteArray head = m_face.table("head");
    const QByteArray loca = m_face.table("loca"), glyf = m_face.table("glyf"), maxp = m_face.table("maxp");
    const int glyphs = u16(maxp, 4);
    const bool longOffsets = s16(head, 50) == 1;
    // The short format stores half of each offset: an entry of 150 means byte 300. An outline ends
    // where the next glyph's begins, so loca has one entry more than there are glyphs.
    const auto offsetOf = [&](int g) -> qsizetype { return longOffsets ? u32(loca, 4 * g) : 2 * u16(loca, 2 * g); };
    const auto outline = [&](int g) { return glyf.mid(offsetOf(g), offsetOf(g + 1) - offsetOf(g)); };

    // the glyphs drawn, the missing glyph, and every part of a composite one
    std::vector<bool> keep(size_t(glyphs), false);
    std::vector<quint16> pending{0};
    for (const auto& [glyph, c] : used()) pending.push_back(glyph);
    while (!pending.empty()) {
        const quint16 g = pending.back();
        pending.pop_back();
        // The keep test also ends the loop when composites share parts or refer to each other.
        if (g >= glyphs || keep[g]) continue;
        keep[g] = true;
        for (quint16 part : components(outline(g))) pending.push_back(part);
    }
    QByteArray newGlyf, newLoca;
    for (int g = 0; g < glyphs; ++g) {
        put32(newLoca, quint32(newGlyf.size()));
        // A dropped glyph has the same offset as the one after it, which reads as an empty
        // outline, and the glyph numbers in the pages' strings stay valid.
        if (!keep[size_t(g)]) continue;
        newGlyf.append(outline(g));
        newGlyf.append(QByteArray((4 - newGlyf.size() % 4) % 4, '\0'));
    }
    put32(newLoca, quint32(newGlyf.size()));
    set16(head, 8, 0), set16(head, 10, 0); // checkSumAdjustment: not kept for a subset
    set16(head, 50, 1);                    // long offsets in loca

    // tables in tag order, as the directory wants them
    const std::vector<std::pair<QByteArray, QByteArray>> tables{
        {"cvt ", m_face.table("cvt ")}, {"fpgm", m_face.table("fpgm")}, {"glyf", newGlyf}, {"head", head},
        {"hhea", m_face.table("hhea")}, {"hmtx", m_face.table("hmtx")}, {"loca", newLoca}, {"maxp", maxp},
        {"prep", m_face.table("prep")}};
    int count = 0;
    for (const auto& t : tables) count += t.second.isEmpty() ? 0 : 1;
    // Search fields of the directory: 9 tables give power 8 and log2 3, hence 128, 3 and 9 * 16 -
    // 128 = 16.
    int power = 1, log2 = 0;
    while (power * 2 <= count) power *= 2, ++log2;
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, quint16(count));
    put16(out, quint16(power * 16));
    put16(out, quint16(log2));
    put16(out, quint16(count * 16 - power * 16));
    quint32 offset = quint32(12 + 16 * count);
    QByteArray data;
    for (const auto& [tag, table] : tables) {
        if (table.isEmpty()) continue;
        out.append(tag);
        put32(out, checksum(table));
        // The length recorded is the unpadded one, while the padding in data keeps each table's
        // start on a multiple of four.
        put32(out, offset + quint32(data.size()));
        put32(out, quint32(table.size()));
        data.append(table);
        data.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
    }
    return out + data;
}

int PdfFont::thousandths(double units) const
{
    return int(std::lround(units * 1000 / m_face.unitsPerEm()));
}

pdf::Array PdfFont::widths() const
{
    pdf::Array w;
    for (const auto& [glyph, c] : used())
        w.add(pdf::Value::integer(glyph)).add(pdf::Array{pdf::Value::integer(thousandths(m_face.advanceUnits(glyph)))});
    return w;
}

QByteArray PdfFont::toUnicode() const
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    const std::vector<std::pair<quint16, char32_t>> entries = used();
    // A bfchar block may hold at most 100 entries, so 250 glyphs go out as blocks of 100, 100 and
    // 50.
    for (size_t from = 0; from < entries.size(); from += 100) {
        const size_t to = std::min(entries.size(), from + 100);
        map += QByteArray::number(qulonglong(to - from)) + " beginbfchar\n";
        for (size_t i = from; i < to; ++i) {
            map += '<';
            appendHex16(map, entries[i].first);
            map += "> <";
            const QString text = QString::fromUcs4(&entries[i].second, 1);
            // A character above U+FFFF takes two UTF-16 units: U+1F600 is written D83DDE00.
            for (QChar unit : text) appendHex16(map, unit.unicode());
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

bool PdfFont::fixedPitch() const
{
    const QByteArray post = m_face.table("post");
    return post.size() >= 16 && u32(post, 12) != 0;
}

bool PdfFont::italic() const
{
    const QByteArray head = m_face.table("head");
    return head.size() >= 46 && (u16(head, 44) & 2);
}

int PdfFont::ascent() const
{
    // Multiplied by the units per em because thousandths divides by them again.
    return thousandths(m_face.ascent() * m_face.unitsPerEm());
}

int PdfFont::descent() const
{
    return -thousandths(m_face.descent() * m_face.unitsPerEm());
}

pdf::Array PdfFont::boundingBox() const
{
    const QByteArray head = m_face.table("head");
    pdf::Array box;
    // xMin, yMin, xMax and yMax, four signed 16-bit numbers in a row, in the order a PDF rectangle
    // takes them.
    for (int at = 36; at <= 42; at += 2) box.add(pdf::Value::integer(thousandths(s16(head, at))));
    return box;
}

} // namespace report
