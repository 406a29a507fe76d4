// The same pages on every device: the PDF file, the printer, the screen's page cache.

#include "report/DumpDevice.h"
#include "report/PageCache.h"
#include "report/PdfDevice.h"
#include "report/PdfFile.h"
#include "report/PrinterDevice.h"
#include "report/Producer.h"
#include "report/testing/SampleReport.h"
#include "server/testing/QtPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Waits up to 30 seconds and returns the standard output as UTF-8. The exit code is not looked at,
// so callers judge the program by what it printed.
QString run(const QString& program, const QStringList& args, QString* errors = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page 0 means the whole document; a page from 1 up is given as both first and last page. The
// final dash sends the text to the standard output, where run() collects it.
QString pdfText(const QString& path, int page = 0, QString* errors = nullptr)
{
    QStringList args{"-layout"};
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    return run("pdftotext", args << path << "-", errors);
}

// The objects of a PDF as qpdf reads them, by reference ("12 0 R").
QJsonObject pdfObjects(const QString& path)
{
    QString errors;
    // The JSON version is pinned because the layout depends on it: here "objects" maps each
    // reference straight to the object's value.
    const QString json = run("qpdf", {"--json=1", "--json-key=objects", path}, &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    return QJsonDocument::fromJson(json.toUtf8()).object().value("objects").toObject();
}

// A PDF device given the bookmarks of a tree as pages arrive: (level, title) on each page.
class Bookmarking : public PdfDevice
{
public:
    Bookmarking(const QString& path, std::vector<std::vector<std::pair<int, QString>>> marks)
        : PdfDevice(path), m_marks(std::move(marks))
    {}
    void page(const Page& p, const Document& d) override
    {
        // The base draws the page first; m_page still holds its zero-based index, hence the + 1
        // for the outline. Pages past the end of the marks get none.
        PdfDevice::page(p, d);
        if (size_t(m_page) < m_marks.size())
            for (const auto& [level, title] : m_marks[size_t(m_page)]) outline(level, title, m_page + 1);
        ++m_page;
    }

private:
    std::vector<std::vector<std::pair<int, QString>>> m_marks;
    int m_page = 0;
};

// A PDF device whose reader closes after a few pages, as the preview's user does.
class ClosedEarly : public PdfDevice
{
public:
    using PdfDevice::PdfDevice;
    void page(const Page& p, const Document& d) override
    {
        PdfDevice::page(p, d);
        ++m_pages;
    }
    bool cancelled() const override { return m_pages >= 2; }

private:
    int m_pages = 0;
};

TEST(Devices, ThePdfHoldsTheTextsOfThePages)
{
    report::testing::SampleReport sample(150);
    QTemporaryDir dir;
    const QString path = dir.filePath("razao.pdf");
    PdfDevice pdf(path);
    Producer producer;
    const int pages = producer.produce(sample.report, pdf);
    ASSERT_GE(pages, 2);
    const QString first = pdfText(path, 1);
    EXPECT_TRUE(first.contains("Razão Contábil Analítico")) << first;
    EXPECT_TRUE(first.contains("Lançamento nº 1 — ação de cobrança"));
    EXPECT_TRUE(first.contains("1.234,50 C"));
    EXPECT_TRUE(first.contains("1.235,50 D"));
    EXPECT_TRUE(first.contains("01/03/25"));
    // The footer prints the page number, so the last page must hold the number of pages.
    EXPECT_TRUE(pdfText(path, pages).contains(QString::number(pages)));
    // a failure never leaves half a file
    PdfDevice nowhere(dir.filePath("nao/existe/razao.pdf"));
    EXPECT_THROW(producer.produce(sample.report, nowhere), std::runtime_error);
}

TEST(Devices, ThePdfEmbedsItsFontsOnceAndReadsBackWithoutComplaint)
{
    report::testing::SampleReport sample(150);
    QTemporaryDir dir;
    const QString path = dir.filePath("razao.pdf");
    PdfDevice pdf(path);
    const int pages = Producer().produce(sample.report, pdf);
    QString errors;
    const QString text = pdfText(path, 0, &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors;
    // The title is in the page header, so it must turn up once for each page.
    EXPECT_EQ(text.count("Razão Contábil Analítico"), pages);
    // every face once, as a subset, with its map back to the characters
    const QStringList fonts = run("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    // mid(2) dropped the two heading lines of pdffonts, so an empty list means the file has no
    // fonts at all.
    ASSERT_FALSE(fonts.isEmpty());
    QStringList names;
    for (const QString& line : fonts) {
        EXPECT_TRUE(line.contains(QRegularExpression("CID TrueType +Identity-H +yes yes yes"))) << line;
        names << line.section(' ', 0, 0);
    }
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(", ");
}

TEST(Devices, ABookClosedBeforeItsEndLeavesThePreviousFileAsItWas)
{
    report::testing::SampleReport sample(1500);
    QTemporaryDir dir;
    const QString path = dir.filePath("razao.pdf");
    {
        // The block closes the file, so its bytes are on disk before the device starts on the same
        // path.
        QFile previous(path);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("the book printed yesterday");
    }
    ClosedEarly pdf(path);
    Producer producer;
    producer.produce(sample.report, pdf);
    EXPECT_TRUE(producer.cancelled());
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), "the book printed yesterday");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"razao.pdf"}); // nothing left beside it
}

TEST(Devices, ThePrinterAndTheCacheGetTheSamePages)
{
    report::testing::SampleReport sample(150);
    PageCache cache;
    Producer producer;
    const int pages = producer.produce(sample.report, cache);
    EXPECT_EQ(cache.pageCount(), pages);
    EXPECT_TRUE(cache.finished());
    EXPECT_LT(cache.memoryBytes() / pages, 32u * 1024u); // a page is a few kilobytes

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("impresso.pdf"));
    printer.setFromTo(2, 2); // the range the print dialog chose
    PrinterDevice device(printer);
    producer.produce(sample.report, device);
    const QString printed = pdfText(dir.filePath("impresso.pdf"));
    EXPECT_TRUE(printed.contains("Razão Contábil Analítico"));
    // The dash after the 1 matters: without it the search would also match records 10 to 19 and
    // others that start with 1.
    EXPECT_FALSE(printed.contains("Lançamento nº 1 —")); // page 1 was not printed
    // Every record carries this phrase, so finding it shows that page 2 did print.
    EXPECT_TRUE(printed.contains("ação de cobrança"));
}

} // namespace

// A text longer than a page stores (64 KB) is cut before the character the cut would split,
// and the PDF draws no stray character for the half left over.
TEST(Devices, ATextCutShortEndsOnAWholeCharacter)
{
    Document document;
    Page page;
    const uint16_t font = document.fontId(FontStyle{});
    // In UTF-8 é takes 2 bytes and € takes 3, so both texts come to 65536 bytes and pass the limit
    // inside the last character: 65534 + 2 and 65533 + 3. The whole character must go, which
    // leaves 65534 and 65533 letters.
    page.addText(10, 10, 100, 5, QString(65534, 'a') + "é", font, Align::Right);
    page.addText(10, 20, 100, 5, QString(65533, 'a') + "€", font, Align::Right);
    page.addText(10, 30, 100, 5, "Razão e € inteiros", font);
    QBuffer dump;
    dump.open(QIODevice::WriteOnly);
    DumpDevice dumper(&dump);
    dumper.begin(document);
    dumper.page(page, document);
    dumper.end();
    const std::vector<DumpPage> pages = readDump(QString::fromUtf8(dump.data()));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].texts.size(), 3u);
    EXPECT_EQ(pages[0].texts[0].text, QString(65534, 'a'));
    EXPECT_EQ(pages[0].texts[1].text, QString(65533, 'a'));
    EXPECT_EQ(pages[0].texts[2].text, "Razão e € inteiros");

    QTemporaryDir dir;
    const QString path = dir.filePath("longo.pdf");
    PdfDevice pdf(path);
    pdf.begin(document);
    pdf.page(page, document);
    pdf.end();
    QString errors;
    const QString text = pdfText(path, 0, &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors;
    EXPECT_TRUE(text.contains("Razão e € inteiros")) << text.right(200);
    // What a UTF-8 decoder could make of a cut character. The first byte of é is C3, which with
    // zero bits for the missing byte gives U+00C0, À. The first two of € are E2 82, which give
    // U+2080, the subscript zero. U+FFFD is the usual replacement character.
    for (const char* stray : {"À", "₀", "\uFFFD"}) EXPECT_FALSE(text.contains(QString::fromUtf8(stray))) << stray;
}

// The outline as a reader walks it: each item's title, indented by its depth, after checking
// that every link agrees with the others (parent, first, last, next, previous, count).
QStringList walkOutline(const QJsonObject& objects, const QString& node, int depth)
{
    QStringList titles;
    const QJsonObject parent = objects.value(node).toObject();
    // `previous` starts empty, so the first item must have no /Prev: a missing key reads as an
    // empty string.
    QString previous, item = parent.value("/First").toString();
    int children = 0;
    while (!item.isEmpty()) {
        const QJsonObject it = objects.value(item).toObject();
        EXPECT_EQ(it.value("/Parent").toString(), node);
        EXPECT_EQ(it.value("/Prev").toString(), previous) << item.toStdString();
        const QString title = it.value("/Title").toString();
        titles << QString(depth * 2, ' ') + title.mid(title.startsWith("u:") ? 2 : 0);
        // A leaf has no /First, so for it the loop never runs and the call only checks that /Last
        // is missing too.
        titles += walkOutline(objects, item, depth + 1);
        previous = item;
        item = it.value("/Next").toString();
        ++children;
    }
    EXPECT_EQ(parent.value("/Last").toString(), previous) << node.toStdString();
    if (children > 0) { // the top shows its items; the groups start closed
        // /Count is negative for a closed item and positive for an open one, so only its size is
        // compared. As nested groups are closed, it counts direct children and not deeper ones.
        EXPECT_EQ(std::abs(parent.value("/Count").toInt()), children) << node.toStdString();
    }
    return titles;
}

TEST(Devices, TheBookmarksFormATreeEveryLinkOfWhichAgrees)
{
    report::testing::SampleReport sample(300);
    QTemporaryDir dir;
    const QString path = dir.filePath("razao.pdf");
    // Each inner list is one page. Levels carry over from page to page: Objeto 10 on page 2 goes
    // under Filial 2 of page 1, and Filial 1 on page 3 under Conta 1.2. The parentheses, backslash
    // and accents test how titles are written as PDF strings.
    Bookmarking pdf(path, {{{0, "Conta 1.1 (Caixa) \\ geral"}, {1, "Filial 1"}, {1, "Filial 2"}},
                           {{2, "Objeto 10"}, {2, "Objeto 11"}, {0, "Conta 1.2"}},
                           {{1, "Filial 1"}, {0, "Conta 2 — Ações"}}});
    // With fewer than three pages the last marks would never be given to the device.
    ASSERT_GE(Producer().produce(sample.report, pdf), 3);
    const QJsonObject objects = pdfObjects(path);
    QString root;
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->toObject().value("/Type").toString() == "/Catalog") root = it->toObject().value("/Outlines").toString();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_EQ(walkOutline(objects, root, 0),
              QStringList({"Conta 1.1 (Caixa) \\ geral", "  Filial 1", "  Filial 2", "    Objeto 10", "    Objeto 11",
                           "Conta 1.2", "  Filial 1", "Conta 2 — Ações"}));
}

TEST(Devices, TextsWhoseGlyphNumbersAreDelimitersReadBackWhole)
{
    // the characters whose glyph numbers hold a byte a string must escape, and one whose glyph
    // is built from others (its parts must travel with it)
    FontStyle style;
    const FontFace& face = FontLibrary::instance().face(style);
    const QByteArray loca = face.table("loca"), glyf = face.table("glyf");
    // Byte 51 of the head table is the low byte of its index format: 1 means loca holds 4-byte
    // offsets, 0 means 2-byte ones.
    const bool longOffsets = face.table("head").at(51) == 1;
    const auto offset = [&](int g) {
        // TrueType numbers are big-endian. The short form stores half the offset, hence the factor
        // 2: bytes 01 10 are 272, which means offset 544.
        const auto* b = reinterpret_cast<const uchar*>(loca.constData());
        return longOffsets ? qsizetype(b[4 * g] << 24 | b[4 * g + 1] << 16 | b[4 * g + 2] << 8 | b[4 * g + 3])
                           : qsizetype(2 * (b[2 * g] << 8 | b[2 * g + 1]));
    };
    // A glyph opens with its contour count, which is negative when it is built from others, so the
    // sign of its first byte tells. Equal offsets mean an empty glyph and must be ruled out first,
    // or the next glyph's data would be read.
    const auto composite = [&](quint16 g) { return offset(g + 1) > offset(g) && glyf.at(offset(g)) < 0; };
    // by the byte it holds; a closing one first, as a balanced pair would pass unescaped
    const QByteArray bytes = ")(\\\r\n";
    QString byByte[5], built;
    for (char32_t c = 0x21; c < 0x2000; ++c) {
        const quint16 g = face.glyph(c);
        // Glyph 0 is the missing glyph. Keeping to letters and numbers avoids marks and spaces,
        // which text extraction could move or drop.
        if (g == 0 || !QChar::isLetterOrNumber(c)) continue;
        // A glyph number is written as two bytes, so either half can hold the delimiter: 0x0129
        // ends in 0x29, a closing parenthesis. The first character found for each byte is kept.
        for (int i = 0; i < bytes.size(); ++i)
            if (byByte[i].isEmpty() && (char(g & 0xff) == bytes[i] || char(g >> 8) == bytes[i])) byByte[i] = QChar(c);
        if (built.isEmpty() && composite(g)) built = QChar(c);
    }
    QString text;
    for (int i = 0; i < bytes.size(); ++i) {
        ASSERT_FALSE(byByte[i].isEmpty()) << "no glyph number of the face holds the byte " << int(bytes[i]);
        text += byByte[i];
    }
    ASSERT_FALSE(built.isEmpty());
    text += built;
    text += " (São) \\ 100%";

    report::testing::SampleReport sample(3);
    auto& label = sample.report.pageHeader.add<Label>("escapes");
    label.caption = text;
    label.font = style;
    label.at(0, 25, 110);
    label.height = 4;
    auto& alone = sample.report.pageHeader.add<Label>("composta");
    alone.caption = built;
    alone.font = style;
    alone.at(120, 25, 10); // where nothing else is drawn
    alone.height = 4;
    QTemporaryDir dir;
    const QString path = dir.filePath("razao.pdf");
    PdfDevice pdf(path);
    Producer().produce(sample.report, pdf);
    QString errors;
    EXPECT_TRUE(pdfText(path, 1, &errors).contains(text)) << text.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    const QString check = run("qpdf", {"--check", path}, &errors);
    EXPECT_TRUE(check.contains("No syntax or stream encoding errors")) << check.toStdString() << errors.toStdString();
    // the glyph built from others is drawn: its parts travelled with it (at 144 dpi, 2 pixels a point)
    const QString image = dir.filePath("composta");
    // The crop starts at pixel 700, or 350 points, about 123.5 mm. The label is at 120 mm plus the
    // left margin, so only its glyph should fall in the 60 by 40 pixels.
    run("pdftoppm",
        {"-r", "144", "-gray", "-singlefile", "-x", "700", "-y", "165", "-W", "60", "-H", "40", path, image});
    QImage crop(image + ".pgm");
    ASSERT_FALSE(crop.isNull());
    int ink = 0;
    for (int y = 0; y < crop.height(); ++y)
        for (int x = 0; x < crop.width(); ++x) ink += qGray(crop.pixel(x, y)) < 128;
    EXPECT_GT(ink, 4) << built.toStdString();
}

TEST(Devices, AnObjectReservedAndNeverWrittenFailsTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("livro.pdf");
    PdfFile file(path);
    // reserve() gives an object its number before it is written, so the catalog and the pages can
    // refer to each other whichever is written first.
    const int catalog = file.reserve(), pages = file.reserve();
    file.reserve(); // the forgotten one
    file.object(pages, pdf::Dictionary()
                           .set("Type", pdf::Value::name("Pages"))
                           .set("Kids", pdf::Array())
                           .set("Count", pdf::Value::integer(0)));
    file.object(catalog,
                pdf::Dictionary().set("Type", pdf::Value::name("Catalog")).set("Pages", pdf::Value::ref(pages)));
    // The catalog and the page tree are complete, so the unwritten third object is the only reason
    // for finish() to throw; no file may then appear at the path.
    EXPECT_THROW(file.finish(pdf::Dictionary().set("Root", pdf::Value::ref(catalog))), std::runtime_error);
    EXPECT_FALSE(QFile::exists(path));
}
