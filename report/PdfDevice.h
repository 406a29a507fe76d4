#pragma once

#include "report/Device.h"

#include <QHash>
#include <QString>

namespace report {

// Writes the pages to a PDF file with the report fonts embedded as subsets. Text is placed
// where the engine's own measurements put it, so the file breaks and wraps like the screen.
class PdfDevice : public Device
{
public:
    explicit PdfDevice(QString path);
    ~PdfDevice() override;
    void begin(const Document& document) override;
    void page(const Page& page, const Document& document) override;
    void end() override;     // writes the file; throws std::runtime_error on failure
    void abort() override {} // a cancelled production writes no file

private:
    void* font(const Document& document, uint16_t id);
    void* image(const Document& document, uint32_t id);

    QString m_path;
    void* m_pdf = nullptr;
    QHash<QString, void*> m_fontsByFile;
    QHash<uint32_t, void*> m_images;
    QString m_error;
};

} // namespace report
