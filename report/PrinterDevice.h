#pragma once

#include "report/Device.h"

#include <QPainter>

class QPrinter;

namespace report {

// Prints the pages on a printer (the pages of the range its dialog chose), page by page.
class PrinterDevice : public Device
{
public:
    explicit PrinterDevice(QPrinter& printer);
    void begin(const Document& document) override;
    void page(const Page& page, const Document& document) override;
    void end() override;
    // A cancelled print: the job is discarded, nothing of it reaches the paper.
    void abort() override;

private:
    QPrinter& m_printer;
    QPainter m_painter;
    bool m_anyPage = false;
};

} // namespace report
