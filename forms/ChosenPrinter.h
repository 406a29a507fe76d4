#pragma once

#include "forms/TermsDevice.h"

#include <memory>
#include <optional>

class QPrinter;

namespace report {
class PdfDevice;
class Producer;
class Report;
} // namespace report

namespace forms {

// Whether the print dialog chose a PDF file rather than a printer.
bool printsToFile(const QPrinter& printer);

// The pages of a report on what the print dialog chose, in its page range. A PDF file is written
// by the module's own writer, as the command line writes it: many times faster than through the
// printer, and whole or not at all (a cancelled print leaves the file that was there). With
// `pdf` given, the file waits under its temporary name for PdfDevice::keep() (a numbered book
// stores its counters first); else it takes its place at once. Returns the pages produced.
// With `terms`, the volumes' terms go among the pages (TermsDevice).
int printOnChosen(report::Report& report, QPrinter& printer, report::Producer& producer,
                  std::unique_ptr<report::PdfDevice>* pdf = nullptr, const std::optional<TermsPlan>& terms = {});

} // namespace forms
