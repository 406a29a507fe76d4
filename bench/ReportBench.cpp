// Pages per second and peak memory of the report engine: a report of 10,000 pages produced
// into a PDF file and into the screen's page cache.
//
//   report_bench [pages] [pdf-path]

#include "report/PageCache.h"
#include "report/PdfDevice.h"
#include "report/Producer.h"
#include "report/testing/SampleReport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <sys/resource.h>

namespace {

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 10000;
    const QString pdfPath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString("out/report-bench.pdf");
    const int linesPerPage = 80; // detail lines of 3 mm in the sample's page body
    report::testing::SampleReport sample(pages * linesPerPage);

    QElapsedTimer clock;
    report::Producer producer;
    {
        clock.start();
        report::PdfDevice pdf(pdfPath);
        const int produced = producer.produce(sample.report, pdf);
        const double s = clock.elapsed() / 1000.0;
        std::printf("PDF: %d pages in %.2f s (%.0f pages/s), file %.1f MB, peak memory %.0f MB\n", produced, s,
                    produced / s, QFileInfo(pdfPath).size() / 1048576.0, peakResidentMb());
    }
    {
        clock.restart();
        report::PageCache cache;
        const int produced = producer.produce(sample.report, cache);
        const double s = clock.elapsed() / 1000.0;
        std::printf(
            "screen cache: %d pages in %.2f s (%.0f pages/s), cache %.1f MB (%.1f KB/page), peak memory %.0f MB\n",
            produced, s, produced / s, cache.memoryBytes() / 1048576.0, cache.memoryBytes() / 1024.0 / produced,
            peakResidentMb());
    }
    return 0;
}
