// The same pages on every device: the PDF file, the printer, the screen's page cache.

#include "report/DumpDevice.h"
#include "report/PageCache.h"
#include "report/PdfDevice.h"
#include "report/PrinterDevice.h"
#include "report/Producer.h"
#include "report/testing/SampleReport.h"
#include "server/testing/QtPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

QString run(const QString& program, const QStringList& args, QString* errors = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& path, int page = 0, QString* errors = nullptr)
{
    QStringList args{"-layout"};
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    return run("pdftotext", args << path << "-", errors);
}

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
    EXPECT_EQ(text.count("Razão Contábil Analítico"), pages);
    // every face once, as a subset, with its map back to the characters
    const QStringList fonts = run("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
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
    EXPECT_FALSE(printed.contains("Lançamento nº 1 —")); // page 1 was not printed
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
    for (const char* stray : {"À", "₀", "\uFFFD"}) EXPECT_FALSE(text.contains(QString::fromUtf8(stray))) << stray;
}
