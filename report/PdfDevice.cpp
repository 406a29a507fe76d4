#include "report/PdfDevice.h"
#include "report/WriteFailure.h"

#include "report/Page.h"
#include "report/Units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <hpdf.h>
#include <stdexcept>

namespace report {

namespace {

void onError(HPDF_STATUS error, HPDF_STATUS detail, void* data)
{
    auto* message = static_cast<QString*>(data);
    if (message->isEmpty())
        *message = QString("erro %1 (%2) da biblioteca de PDF").arg(error, 4, 16, QChar('0')).arg(detail);
}

HPDF_REAL pt(double mm)
{
    return HPDF_REAL(pointsFromMm(mm));
}

void setColor(HPDF_Page page, uint32_t argb, bool fill)
{
    const HPDF_REAL r = ((argb >> 16) & 0xff) / 255.0f, g = ((argb >> 8) & 0xff) / 255.0f, b = (argb & 0xff) / 255.0f;
    if (fill) HPDF_Page_SetRGBFill(page, r, g, b);
    else HPDF_Page_SetRGBStroke(page, r, g, b);
}

} // namespace

PdfDevice::PdfDevice(QString path) : m_path(std::move(path)) {}

PdfDevice::~PdfDevice()
{
    if (m_pdf) HPDF_Free(static_cast<HPDF_Doc>(m_pdf));
}

void PdfDevice::begin(const Document& document)
{
    m_pdf = HPDF_New(onError, &m_error);
    if (!m_pdf) throw std::runtime_error("não foi possível iniciar o arquivo PDF");
    auto pdf = static_cast<HPDF_Doc>(m_pdf);
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_UseUTFEncodings(pdf);
    HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, document.title.toUtf8().constData());
    HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "livros");
}

void* PdfDevice::font(const Document& document, uint16_t id)
{
    const QString file = FontLibrary::instance().facePath(document.font(id));
    if (void* known = m_fontsByFile.value(file)) return known;
    auto pdf = static_cast<HPDF_Doc>(m_pdf);
    const char* name = HPDF_LoadTTFontFromFile(pdf, QFile::encodeName(file).constData(), HPDF_TRUE);
    HPDF_Font f = name ? HPDF_GetFont(pdf, name, "UTF-8") : nullptr;
    if (!f)
        throw std::runtime_error(("não foi possível embutir a fonte " + file + " no PDF: " + m_error).toStdString());
    m_fontsByFile.insert(file, f);
    return f;
}

void* PdfDevice::image(const Document& document, uint32_t id)
{
    if (void* known = m_images.value(id)) return known;
    QImage rgb = document.image(id).convertToFormat(QImage::Format_RGB888);
    QByteArray raw;
    raw.reserve(rgb.width() * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        raw.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    HPDF_Image img =
        HPDF_LoadRawImageFromMem(static_cast<HPDF_Doc>(m_pdf), reinterpret_cast<const HPDF_BYTE*>(raw.constData()),
                                 HPDF_UINT(rgb.width()), HPDF_UINT(rgb.height()), HPDF_CS_DEVICE_RGB, 8);
    m_images.insert(id, img);
    return img;
}

void PdfDevice::page(const Page& p, const Document& document)
{
    auto page = HPDF_AddPage(static_cast<HPDF_Doc>(m_pdf));
    const double height = document.pageHeight;
    HPDF_Page_SetWidth(page, pt(document.pageWidth));
    HPDF_Page_SetHeight(page, pt(height));
    for (const RectOp& r : p.rects) {
        if ((r.fill >> 24) == 0 && r.border <= 0) continue;
        // the graphics state first: a path under construction takes no state changes
        if (r.border > 0) {
            HPDF_Page_SetLineWidth(page, r.border);
            setColor(page, 0xff000000, false);
        }
        if ((r.fill >> 24) != 0) setColor(page, r.fill, true);
        HPDF_Page_Rectangle(page, pt(r.x), pt(height - r.y - r.height), pt(r.width), pt(r.height));
        if ((r.fill >> 24) != 0 && r.border > 0) HPDF_Page_FillStroke(page);
        else if ((r.fill >> 24) != 0) HPDF_Page_Fill(page);
        else HPDF_Page_Stroke(page);
    }
    for (const ImageOp& i : p.images)
        HPDF_Page_DrawImage(page, static_cast<HPDF_Image>(image(document, i.image)), pt(i.x),
                            pt(height - i.y - i.height), pt(i.width), pt(i.height));
    for (const LineOp& l : p.lines) {
        HPDF_Page_SetLineWidth(page, l.weight);
        setColor(page, l.color, false);
        HPDF_Page_MoveTo(page, pt(l.x1), pt(height - l.y1));
        HPDF_Page_LineTo(page, pt(l.x2), pt(height - l.y2));
        HPDF_Page_Stroke(page);
    }
    for (const CheckOp& c : p.checks) {
        setColor(page, 0xff000000, false);
        HPDF_Page_SetLineWidth(page, 0.5);
        const double side = std::min(c.width, c.height);
        HPDF_Page_Rectangle(page, pt(c.x), pt(height - c.y - side), pt(side), pt(side));
        HPDF_Page_Stroke(page);
        if (c.checked) {
            HPDF_Page_MoveTo(page, pt(c.x), pt(height - c.y));
            HPDF_Page_LineTo(page, pt(c.x + side), pt(height - c.y - side));
            HPDF_Page_MoveTo(page, pt(c.x + side), pt(height - c.y));
            HPDF_Page_LineTo(page, pt(c.x), pt(height - c.y - side));
            HPDF_Page_Stroke(page);
        }
    }
    if (!p.textOps.empty()) {
        FontLibrary& fonts = FontLibrary::instance();
        HPDF_Page_BeginText(page);
        int current = -1;
        uint32_t color = 0xff000000;
        setColor(page, color, true);
        for (const TextOp& t : p.textOps) {
            const FontStyle& style = document.font(t.font);
            if (t.font != current) {
                HPDF_Page_SetFontAndSize(page, static_cast<HPDF_Font>(font(document, t.font)), HPDF_REAL(style.size));
                current = t.font;
            }
            if (style.color.rgba() != color) {
                color = style.color.rgba();
                setColor(page, color, true);
            }
            const QString text = p.text(t);
            double x = t.x;
            if (t.align != Align::Left) x = alignedLeft(t.align, t.x, t.width, fonts.textWidth(text, style));
            const double baseline = t.y + fonts.ascent(style);
            HPDF_Page_TextOut(page, pt(x), pt(height - baseline), text.toUtf8().constData());
        }
        HPDF_Page_EndText(page);
    }
    if (!m_error.isEmpty()) throw std::runtime_error(("falha ao escrever o PDF: " + m_error).toStdString());
}

void PdfDevice::end()
{
    if (!QFileInfo(m_path).absoluteDir().exists()) throw std::runtime_error(writeFailure(m_path, {}).toStdString());
    // written beside the target, then moved over it: a failure never leaves half a file
    const QString temporary = m_path + ".parcial";
    if (HPDF_SaveToFile(static_cast<HPDF_Doc>(m_pdf), QFile::encodeName(temporary).constData()) != HPDF_OK) {
        QFile::remove(temporary);
        throw std::runtime_error(writeFailure(m_path, m_error).toStdString());
    }
    QFile::remove(m_path);
    if (!QFile::rename(temporary, m_path)) {
        QFile::remove(temporary);
        throw std::runtime_error(writeFailure(m_path, {}).toStdString());
    }
}

} // namespace report
