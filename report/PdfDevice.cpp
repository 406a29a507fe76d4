/*
 * Turns laid-out pages into PDF operators and objects and hands them to PdfFile under numbers
 * reserved beforehand. begin() opens the file and reserves the numbers that pages refer to;
 * writing a page then collects the fonts and pictures it uses, while outline() collects bookmarks.
 * end() writes what had to wait for the pages: fonts, resources, page tree, outline, catalog and
 * trailer. The target is replaced in keep(), which end() calls itself unless the device is held.
 * Once m_file is gone, through abort() or keep(), no page is written and end() returns at once.
 */
#include "report/PdfDevice.h"

#include "report/Page.h"
#include "report/PdfFile.h"
#include "report/PdfFont.h"
#include "report/Units.h"
#include "report/WriteFailure.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace report {

namespace {

// A number as a content stream wants it: a few decimals, no exponent, no trailing zeros.
void put(std::string& out, double value, int decimals = 2)
{
    if (!std::isfinite(value)) value = 0; // a measure gone wrong must not become undefined
    const int scale = decimals == 3 ? 1000 : 100;
    // Fixed point: 12.5 becomes 1250, split into 12 and 50 and written as "12.5". With 0.05 the
    // fraction is 5 in two places, so the digit loop pads it and the result is "0.05".
    const long long v = std::llround(value * scale);
    // written backwards into a buffer, then appended at once: a page writes thousands of numbers
    char text[32];
    char* const end = text + sizeof text;
    char* at = end;
    // Negating in unsigned arithmetic keeps the magnitude defined even for the lowest long long,
    // which has no positive counterpart.
    unsigned long long whole = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    unsigned long long fraction = whole % unsigned(scale);
    whole /= unsigned(scale);
    if (fraction != 0) { // its digits without the trailing zeros
        int places = decimals == 3 ? 3 : 2;
        for (; fraction % 10 == 0; fraction /= 10) --places;
        for (; places > 0; --places, fraction /= 10) *--at = char('0' + fraction % 10);
        *--at = '.';
    }
    // A do loop, so that a whole part of zero still gives its digit.
    do *--at = char('0' + whole % 10);
    while ((whole /= 10) != 0);
    // The sign comes from the rounded number, so -0.004 is written as "0" and not as "-0".
    if (v < 0) *--at = '-';
    out.append(at, size_t(end - at));
}

void putPoints(std::string& out, double mm)
{
    put(out, pointsFromMm(mm));
    out += ' ';
}

// Components are written as fractions of one, red first: 0xffff8000 with "rg" gives "1 0.502 0
// rg". The alpha byte is dropped here, so a caller that cares about it must test it beforehand.
void putColor(std::string& out, uint32_t argb, const char* op)
{
    for (int shift : {16, 8, 0}) {
        put(out, ((argb >> shift) & 0xff) / 255.0, 3);
        out += ' ';
    }
    out.append(op).append("\n");
}

using pdf::Array;
using pdf::Dictionary;
using pdf::Value;

Value name(const QByteArray& name)
{
    return Value::name(name);
}

} // namespace

PdfDevice::PdfDevice(QString path) : m_path(std::move(path)) {}

// Defined here, where PdfFile and PdfFont are complete types, because the unique_ptr members need
// that to delete them.
PdfDevice::~PdfDevice() = default;

// These three numbers must exist before the first page, since every page object refers to the page
// tree and the resources; the objects themselves are written in end().
void PdfDevice::begin(const Document& document)
{
    m_file = std::make_unique<PdfFile>(m_path);
    m_catalog = m_file->reserve();
    m_pageTree = m_file->reserve();
    m_resources = m_file->reserve();
    m_title = document.title;
}

// The reference points into m_styles and holds only until a call with a new id, which may grow the
// vector. writePage() therefore fetches it again at each change of font.
const PdfDevice::StyleUse& PdfDevice::styleUse(const Document& document, uint16_t id)
{
    if (id < m_styles.size() && m_styles[id].font) return m_styles[id];
    const FontStyle& style = document.font(id);
    FontLibrary& fonts = FontLibrary::instance();
    const FontFace& face = fonts.face(style);
    int number = -1;
    // Styles that resolve to the same FontFace, compared by address, share one PdfFont and so one
    // embedded program. The index found here is also the number in the font's resource name.
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (&m_fonts[i]->face() == &face) number = int(i);
    if (number < 0) {
        m_fonts.push_back(std::make_unique<PdfFont>(face));
        number = int(m_fonts.size() - 1);
    }
    if (m_styles.size() <= id) m_styles.resize(size_t(id) + 1);
    StyleUse& use = m_styles[id];
    use.font = m_fonts[size_t(number)].get();
    // A style of 10 points in the second font gives "/F1 10 Tf".
    use.select = "/F" + std::to_string(number) + ' ';
    put(use.select, style.size);
    use.select += " Tf\n";
    use.color = style.color.rgba();
    use.ascent = fonts.ascent(style);
    use.mmPerEm = mmFromPoints(style.size);
    return use;
}

int PdfDevice::imageNumber(const Document& document, uint32_t id)
{
    // Object numbers start at 1, so the 0 that value() returns for an absent key means the picture
    // is not written yet.
    if (int known = m_images.value(id)) return known;
    // transparent parts of the picture show the paper
    const QImage& picture = document.image(id);
    QImage rgb(picture.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    // The painter is a temporary: it finishes with this statement, before the rows are read below.
    QPainter(&rgb).drawImage(0, 0, picture);
    QByteArray raw;
    raw.reserve(rgb.width() * rgb.height() * 3);
    // Rows are copied one by one because QImage pads each to a multiple of four bytes: 5 pixels
    // use 15 bytes of a 16-byte row, and the padding must not reach the stream.
    for (int y = 0; y < rgb.height(); ++y)
        raw.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    const int number = m_file->reserve();
    m_file->stream(number,
                   Dictionary()
                       .set("Type", name("XObject"))
                       .set("Subtype", name("Image"))
                       .set("Width", Value::integer(rgb.width()))
                       .set("Height", Value::integer(rgb.height()))
                       .set("ColorSpace", name("DeviceRGB"))
                       .set("BitsPerComponent", Value::integer(8)),
                   raw);
    m_images.insert(id, number);
    return number;
}

void PdfDevice::setPageRange(int from, int to)
{
    m_from = from;
    m_to = to;
}

// A start of 0 or less lets every page through, whatever m_to holds. From 3 to 0 means page 3
// onwards; from 3 to 5 means those three pages.
bool PdfDevice::inRange(int page) const
{
    return m_from <= 0 || (page >= m_from && (m_to <= 0 || page <= m_to));
}

void PdfDevice::page(const Page& p, const Document& document)
{
    if (!inRange(p.number) || !m_file) return;
    m_pages.push_back(m_file->reserve());
    writePage(m_pages.back(), p, document);
}

// The page range is not consulted: a reserved place counts as a page of the file. The slot
// returned is an index into m_pages, from 0, and the object number behind it stays the same when
// placePage() fills it.
size_t PdfDevice::reservePage()
{
    m_pages.push_back(m_file ? m_file->reserve() : 0);
    return m_pages.size() - 1;
}

void PdfDevice::placePage(size_t slot, const Page& p, const Document& document)
{
    if (m_file && slot < m_pages.size()) writePage(m_pages[slot], p, document);
}

// The order of the loops is the painting order: rectangles lie under pictures, then lines, check
// boxes and, on top, text. Positions arrive in millimetres from the top of the page while PDF
// counts points from the bottom, hence the "height - y" throughout.
void PdfDevice::writePage(int page, const Page& p, const Document& document)
{
    const double height = document.pageHeight;
    std::string c;
    c.reserve(64 * 1024);
    for (const RectOp& r : p.rects) {
        // The alpha byte only decides whether the rectangle is filled; a partly transparent fill
        // is painted solid.
        const bool filled = (r.fill >> 24) != 0, bordered = r.border > 0;
        if (!filled && !bordered) continue;
        if (bordered) {
            // Border and line weights go out unconverted, as points, unlike the positions, which
            // are in millimetres.
            put(c, r.border);
            c += " w 0 0 0 RG\n";
        }
        if (filled) putColor(c, r.fill, "rg");
        // PDF wants the lower left corner: on a page 297 mm high, a rectangle at y 10 with height
        // 20 starts at 267 mm from the bottom.
        putPoints(c, r.x), putPoints(c, height - r.y - r.height), putPoints(c, r.width), putPoints(c, r.height);
        // B fills and strokes, f only fills and S only strokes.
        c += filled && bordered ? "re B\n" : filled ? "re f\n" : "re S\n";
    }
    for (const ImageOp& i : p.images) {
        c += "q ";
        // An image is drawn in a unit square, so the matrix scales it to its size and moves it to
        // its lower left corner. The q and Q around it keep that matrix from applying to whatever
        // follows.
        putPoints(c, i.width), c += "0 0 ", putPoints(c, i.height);
        putPoints(c, i.x), putPoints(c, height - i.y - i.height);
        c += "cm /Im" + std::to_string(imageNumber(document, i.image)) + " Do Q\n";
    }
    for (const LineOp& l : p.lines) {
        put(c, l.weight);
        c += " w ";
        putColor(c, l.color, "RG");
        putPoints(c, l.x1), putPoints(c, height - l.y1), c += "m ";
        putPoints(c, l.x2), putPoints(c, height - l.y2), c += "l S\n";
    }
    for (const CheckOp& k : p.checks) {
        // The box is a square on the smaller side, kept at the top left of its area; the mark is
        // its two diagonals.
        const double side = std::min(k.width, k.height);
        c += "0.5 w 0 0 0 RG\n";
        putPoints(c, k.x), putPoints(c, height - k.y - side), putPoints(c, side), putPoints(c, side);
        c += "re S\n";
        if (!k.checked) continue;
        putPoints(c, k.x), putPoints(c, height - k.y), c += "m ";
        putPoints(c, k.x + side), putPoints(c, height - k.y - side), c += "l ";
        putPoints(c, k.x + side), putPoints(c, height - k.y), c += "m ";
        putPoints(c, k.x), putPoints(c, height - k.y - side), c += "l S\n";
    }
    if (!p.textOps.empty()) {
        c += "BT\n0 0 0 rg\n";
        int current = -1;
        // Matches the black set just above, which replaces the fill colour left by the last
        // rectangle. From here a colour is written only when it changes.
        uint32_t color = 0xff000000;
        const StyleUse* use = nullptr;
        std::string glyphs;
        for (const TextOp& t : p.textOps) {
            if (t.font != current) {
                use = &styleUse(document, t.font);
                c += use->select;
                current = t.font;
            }
            if (use->color != color) {
                color = use->color;
                putColor(c, color, "rg");
            }
            glyphs.clear();
            // The glyphs are appended before the position is known because this call also returns
            // the text's width in ems. Times mmPerEm, that is the width in millimetres that
            // alignment needs.
            const double ems = use->font->appendGlyphs(glyphs, std::string_view(p.texts).substr(t.offset, t.length));
            double x = t.x;
            if (t.align != Align::Left) x = alignedLeft(t.align, t.x, t.width, ems * use->mmPerEm);
            // Tm sets the text matrix outright, so each text stands by itself and does not depend
            // on where the one before it ended. The y is the baseline: the top of the text less
            // the ascent.
            c += "1 0 0 1 ";
            putPoints(c, x), putPoints(c, height - t.y - use->ascent);
            c += "Tm ";
            c += glyphs;
            c += " Tj\n";
        }
        c += "ET\n";
    }
    const int contents = m_file->reserve();
    m_file->stream(contents, {}, QByteArray(c.data(), qsizetype(c.size())));
    const Array mediaBox{Value::integer(0), Value::integer(0), Value::real(pointsFromMm(document.pageWidth), 2),
                         Value::real(pointsFromMm(height), 2)};
    // Written under the number reserved earlier, which the page tree and the bookmarks use; only
    // the contents get a new number here.
    m_file->object(page, Dictionary()
                             .set("Type", name("Page"))
                             .set("Parent", Value::ref(m_pageTree))
                             .set("MediaBox", mediaBox)
                             .set("Resources", Value::ref(m_resources))
                             .set("Contents", Value::ref(contents)));
}

void PdfDevice::outline(int level, const QString& text, int page)
{
    // With a range, the page number becomes a position among the pages written: from page 5, page
    // 7 is kept as 3. Blank titles and pages out of range leave no bookmark.
    if (!text.trimmed().isEmpty() && inRange(page))
        m_bookmarks.push_back({level, text, m_from > 0 ? page - m_from + 1 : page});
}

// Must run after the last page, because the glyphs gathered while setting text decide what each
// font embeds. The resource dictionary written at the end is the one shared by all pages.
void PdfDevice::writeFonts()
{
    Dictionary fonts, images;
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const PdfFont& f = *m_fonts[i];
        const int type0 = m_file->reserve(), cid = m_file->reserve(), descriptor = m_file->reserve(),
                  program = m_file->reserve(), unicode = m_file->reserve();
        const Value fontName = name(f.subsetName());
        const QByteArray file = f.program();
        // Length1 is the size of the font program before compression; the /Length that PdfFile
        // adds is the size after it.
        m_file->stream(program, Dictionary().set("Length1", Value::integer(file.size())), file);
        m_file->stream(unicode, {}, f.toUnicode());
        m_file->object(descriptor,
                       Dictionary()
                           .set("Type", name("FontDescriptor"))
                           .set("FontName", fontName)
                           .set("Flags", Value::integer((f.fixedPitch() ? 1 : 0) | 32 | (f.italic() ? 64 : 0)))
                           .set("FontBBox", f.boundingBox())
                           .set("ItalicAngle", Value::integer(0))
                           .set("Ascent", Value::integer(f.ascent()))
                           .set("Descent", Value::integer(f.descent()))
                           .set("CapHeight", Value::integer(f.ascent()))
                           .set("StemV", Value::integer(80))
                           .set("FontFile2", Value::ref(program)));
        const Dictionary systemInfo = Dictionary()
                                          .set("Registry", Value::literal("Adobe"))
                                          .set("Ordering", Value::literal("Identity"))
                                          .set("Supplement", Value::integer(0));
        m_file->object(cid, Dictionary()
                                .set("Type", name("Font"))
                                .set("Subtype", name("CIDFontType2"))
                                .set("BaseFont", fontName)
                                .set("CIDSystemInfo", systemInfo)
                                .set("FontDescriptor", Value::ref(descriptor))
                                .set("W", f.widths())
                                .set("CIDToGIDMap", name("Identity")));
        m_file->object(type0, Dictionary()
                                  .set("Type", name("Font"))
                                  .set("Subtype", name("Type0"))
                                  .set("BaseFont", fontName)
                                  .set("Encoding", name("Identity-H"))
                                  .set("DescendantFonts", Array{Value::ref(cid)})
                                  .set("ToUnicode", Value::ref(unicode)));
        // Resource names must equal those in the page contents: a font's index in m_fonts, as
        // styleUse() wrote it, and a picture's object number, as writePage() wrote it.
        fonts.set("F" + QByteArray::number(qulonglong(i)), Value::ref(type0));
    }
    for (auto i = m_images.cbegin(); i != m_images.cend(); ++i)
        images.set("Im" + QByteArray::number(i.value()), Value::ref(i.value()));
    m_file->object(m_resources, Dictionary()
                                    .set("ProcSet", Array{name("PDF"), name("Text"), name("ImageC")})
                                    .set("Font", fonts)
                                    .set("XObject", images));
}

// Works in two passes, since an item names its next sibling and its children, whose numbers must
// already be reserved. Returns the root's object number, or 0 when there are no bookmarks.
int PdfDevice::writeOutline()
{
    if (m_bookmarks.empty()) return 0;
    struct Item
    {
        int object = 0, parent = -1, first = -1, last = -1, prev = -1, next = -1, children = 0;
    };
    std::vector<Item> items(m_bookmarks.size());
    const int root = m_file->reserve();
    int firstTop = -1, lastTop = -1, tops = 0;
    std::vector<int> open; // the bookmarks a deeper one would go under
    // Levels 1, 2, 2, 1 give two top items: the second and third go under the first, and the
    // fourth pops both open entries and becomes the first one's next sibling. A level that is
    // skipped does no harm: 3 after 1 simply goes under it.
    for (size_t i = 0; i < m_bookmarks.size(); ++i) {
        items[i].object = m_file->reserve();
        while (!open.empty() && m_bookmarks[size_t(open.back())].level >= m_bookmarks[i].level) open.pop_back();
        const int parent = open.empty() ? -1 : open.back();
        // Refers either to lastTop or into items, which has its full size from the start, so the
        // reference stays valid.
        int& last = parent < 0 ? lastTop : items[size_t(parent)].last;
        if (last >= 0) items[size_t(last)].next = int(i), items[i].prev = last;
        else (parent < 0 ? firstTop : items[size_t(parent)].first) = int(i);
        last = int(i);
        items[i].parent = parent;
        if (parent < 0) ++tops;
        else ++items[size_t(parent)].children;
        open.push_back(int(i));
    }
    // An index of -1 stands for the root, which is how top items get their parent.
    const auto object = [&](int i) { return Value::ref(i < 0 ? root : items[size_t(i)].object); };
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        const Bookmark& b = m_bookmarks[i];
        // Bookmark pages count from 1. The clamp needs at least one page, which is why end() skips
        // the outline when m_pages is empty.
        const int page = m_pages[size_t(std::clamp(b.page, 1, int(m_pages.size())) - 1)];
        Dictionary item;
        item.set("Title", Value::text(b.text))
            .set("Parent", object(it.parent))
            .set("Dest", Array{Value::ref(page), name("XYZ"), Value::null(), Value::null(), Value::null()});
        if (it.prev >= 0) item.set("Prev", object(it.prev));
        if (it.next >= 0) item.set("Next", object(it.next));
        // closed: a negative count of the children
        if (it.first >= 0)
            item.set("First", object(it.first)).set("Last", object(it.last)).set("Count", Value::integer(-it.children));
        m_file->object(it.object, item);
    }
    m_file->object(root, Dictionary()
                             .set("Type", name("Outlines"))
                             .set("First", object(firstTop))
                             .set("Last", object(lastTop))
                             .set("Count", Value::integer(tops)));
    return root;
}

void PdfDevice::end()
{
    if (!m_file) return;
    writeFonts();
    Array kids;
    for (int page : m_pages) kids.add(Value::ref(page));
    m_file->object(m_pageTree, Dictionary()
                                   .set("Type", name("Pages"))
                                   .set("Kids", kids)
                                   .set("Count", Value::integer(qlonglong(m_pages.size()))));
    const int outline = m_pages.empty() ? 0 : writeOutline();
    Dictionary catalog;
    catalog.set("Type", name("Catalog")).set("Pages", Value::ref(m_pageTree));
    if (outline) catalog.set("Outlines", Value::ref(outline)).set("PageMode", name("UseOutlines"));
    // Taken once, so that the information dictionary and the archival metadata state the same
    // moment.
    const QDateTime created = QDateTime::currentDateTimeUtc();
    Dictionary information;
    information.set("Title", Value::text(m_title))
        .set("Creator", Value::literal("livros"))
        .set("Producer", Value::literal("livros"))
        .set("CreationDate", Value::literal("D:" + created.toString("yyyyMMddHHmmss").toLatin1() + "Z"));
    if (m_archival) addArchivalEntries(catalog, created); // its metadata repeats the information
    m_file->object(m_catalog, catalog);
    const int info = m_file->reserve();
    m_file->object(info, information);
    // Must be handed over before finish(), which calls it on the completed bytes.
    m_file->update = update;
    m_file->finish(Dictionary().set("Root", Value::ref(m_catalog)).set("Info", Value::ref(info)));
    if (!m_held) keep();
}

QString PdfDevice::srgbProfilePath()
{
    return "/usr/share/color/icc/sRGB.icc";
}

namespace {

QString xmlEscaped(const QString& text)
{
    // The title goes into XML text, where a bare "<" or "&" would break the metadata.
    return text.toHtmlEscaped();
}

} // namespace

void PdfDevice::addArchivalEntries(Dictionary& catalog, const QDateTime& created)
{
    // The profile is needed only for archival files. If it cannot be opened, the exception leaves
    // end() before the catalog is written and before keep(), so the target is not replaced.
    QFile icc(srgbProfilePath());
    if (!icc.open(QIODevice::ReadOnly))
        throw std::runtime_error(writeFailure(m_path, QString::fromUtf8("o perfil de cor sRGB do PDF/A (%1, do pacote "
                                                                        "icc-profiles-free) não pôde ser lido: %2")
                                                          .arg(srgbProfilePath(), icc.errorString()))
                                     .toStdString());
    const int profile = m_file->reserve();
    m_file->stream(profile, Dictionary().set("N", Value::integer(3)), icc.readAll());
    const QString when = created.toString("yyyy-MM-ddTHH:mm:ss") + "Z";
    // Both values go in through a single arg() call, so a title that itself contains "%2" is not
    // filled in with the date.
    const QString xmp =
        QString("<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" "
                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
                "<pdfaid:part>2</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
                "<dc:format>application/pdf</dc:format>\n"
                "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
                "<xmp:CreatorTool>livros</xmp:CreatorTool>\n<xmp:CreateDate>%2</xmp:CreateDate>\n"
                "<pdf:Producer>livros</pdf:Producer>\n"
                "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>")
            .arg(xmlEscaped(m_title), when);
    const int metadata = m_file->reserve();
    // Left uncompressed, so that programs which scan a file for its XMP packet can find it.
    m_file->stream(metadata, Dictionary().set("Type", name("Metadata")).set("Subtype", name("XML")), xmp.toUtf8(),
                   PdfFile::Filter::None);
    catalog.set("Metadata", Value::ref(metadata))
        .set("OutputIntents", Array{Dictionary()
                                        .set("Type", name("OutputIntent"))
                                        .set("S", name("GTS_PDFA1"))
                                        .set("OutputConditionIdentifier", Value::literal("sRGB IEC61966-2.1"))
                                        .set("Info", Value::literal("sRGB IEC61966-2.1"))
                                        .set("DestOutputProfile", Value::ref(profile))});
}

// A second call after success does nothing. If store() throws, m_kept stays false, so the failure
// is not taken for a kept file.
void PdfDevice::keep()
{
    if (m_kept) return;
    // a book cancelled or failed has nothing to keep: never a success without a file
    if (!m_file)
        throw std::runtime_error(writeFailure(m_path, QString::fromUtf8("o livro não foi concluído")).toStdString());
    m_file->store();
    m_file.reset();
    m_kept = true;
}

// Destroying the PdfFile drops what is still queued and stops its thread. A later end() does
// nothing, and a later keep() throws unless the file had already been kept.
void PdfDevice::abort()
{
    m_file.reset();
}

} // namespace report
