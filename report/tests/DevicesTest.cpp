// The same pages on every device: the PDF file, the printer, the screen's page cache.

#include "report/DumpDevice.h"
#include "report/PageCache.h"
#include "report/PdfDevice.h"
#include "report/PrinterDevice.h"
#include "report/Producer.h"
#include "report/testing/SampleReport.h"
#include "server/testing/QtPrinters.h"

#include <QBuffer>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

QString pdfText(const QString& path, int page = 0)
{
    QProcess p;
    QStringList args{"-layout"};
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    p.start("pdftotext", args << path << "-");
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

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
