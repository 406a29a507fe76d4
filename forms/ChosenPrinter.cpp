/*
 * Sends a report either to a printer device or to a PDF file device, as the print dialog's
 * settings say. Both ways share one step that puts the terms' device in front of the real one when
 * a plan is given.
 */
#include "forms/ChosenPrinter.h"

#include "report/PdfDevice.h"
#include "report/PrinterDevice.h"
#include "report/Producer.h"

#include <QPrinter>

namespace forms {

bool printsToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

int printOnChosen(report::Report& report, QPrinter& printer, report::Producer& producer,
                  std::unique_ptr<report::PdfDevice>* pdf, const std::optional<TermsPlan>& terms)
{
    const auto produce = [&](report::Device& device) {
        if (!terms) return producer.produce(report, device);
        TermsDevice withTerms(device, *terms);
        return producer.produce(report, withTerms);
    };
    if (!printsToFile(printer)) {
        report::PrinterDevice device(printer);
        return produce(device);
    }
    auto device = std::make_unique<report::PdfDevice>(printer.outputFileName());
    if (printer.printRange() == QPrinter::PageRange) device->setPageRange(printer.fromPage(), printer.toPage());
    // Must be asked before the pages are produced. The device is handed over only afterwards, so
    // if producing throws, the caller's pointer stays as it was.
    if (pdf) device->holdUntilKept();
    const int pages = produce(*device);
    if (pdf) *pdf = std::move(device);
    return pages;
}

} // namespace forms
