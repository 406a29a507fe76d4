#pragma once

#include "report/Device.h"
#include "report/PdfObjects.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace report {

class PdfFile;
class PdfFont;

// Writes the pages to a PDF file as they come: each page goes to the file and leaves memory.
// The report fonts are embedded once, with the glyphs used, and text is placed where the
// engine's own measurements put it, so the file breaks and wraps like the screen. Groups
// become the document's bookmarks.
class PdfDevice : public Device
{
public:
    explicit PdfDevice(QString path);
    ~PdfDevice() override;
    void begin(const Document& document) override;
    void page(const Page& page, const Document& document) override;
    // Writes the rest and replaces the target (unless held); throws std::runtime_error on
    // failure.
    void end() override;
    // The finished file waits for keep() before it replaces the target; destroyed without
    // it, the device leaves the target as it was.
    void holdUntilKept() { m_held = true; }
    // A file for archiving (PDF/A-2b): XMP metadata that repeats the document information, and
    // an output intent with the sRGB profile the pages' colours are in.
    void setArchival(bool archival) { m_archival = archival; }
    // Where the sRGB profile is read from (Debian's icc-profiles-free).
    static QString srgbProfilePath();
    // Appended to the finished file before it counts as whole (see PdfFile::update).
    std::function<QByteArray(const QByteArray& file)> update;
    void keep();
    void abort() override; // a cancelled production writes no file
    // Only the pages from `from` to `to` (0: the last) go to the file; 0 to 0: every page.
    void setPageRange(int from, int to);
    void outline(int level, const QString& text, int page) override;
    // A place in the page order for a page written later (a term that states how many pages
    // follow it), and that page; every place must be filled before end().
    size_t reservePage();
    void placePage(size_t slot, const Page& page, const Document& document);

private:
    struct Bookmark
    {
        int level;
        QString text;
        int page;
    };
    void writePage(int object, const Page& page, const Document& document);
    // A style of the document as the page's text sets it: its font, the operator that selects
    // it, and what placing a line needs. Worked out once per style: nearly every text changes it.
    struct StyleUse
    {
        PdfFont* font = nullptr; // null: not yet seen
        std::string select;      // "/Fn size Tf\n"
        uint32_t color = 0;
        double ascent = 0, mmPerEm = 0;
    };
    const StyleUse& styleUse(const Document& document, uint16_t id);
    int imageNumber(const Document& document, uint32_t id);
    void writeFonts();
    int writeOutline();

    QString m_path;
    std::unique_ptr<PdfFile> m_file;
    int m_catalog = 0, m_pageTree = 0, m_resources = 0;
    QString m_title;
    bool m_held = false, m_kept = false, m_archival = false;
    void addArchivalEntries(pdf::Dictionary& catalog, const QDateTime& created);
    int m_from = 0, m_to = 0;
    bool inRange(int page) const;
    std::vector<int> m_pages;                      // page objects, in order
    std::vector<std::unique_ptr<PdfFont>> m_fonts; // /F0, /F1...
    std::vector<StyleUse> m_styles;                // by the document's font number
    QHash<uint32_t, int> m_images;                 // the document's picture: its object
    std::vector<Bookmark> m_bookmarks;
};

} // namespace report
