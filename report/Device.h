#pragma once

#include <QString>

namespace report {

class Document;
class Page;

// Where produced pages go: the screen's page cache, a PDF file, a printer, a page dump.
class Device
{
public:
    virtual ~Device() = default;
    virtual void begin(const Document& document) { (void)document; }
    // A finished page; the device may keep it or write it out and forget it.
    virtual void page(const Page& page, const Document& document) = 0;
    virtual void end() {}
    // The production was cancelled: what was written is not a finished document. Unless a
    // device can do better, it ends as usual.
    virtual void abort() { end(); }
    // A group starts on a page: an entry of the document's outline.
    virtual void outline(int level, const QString& text, int page) { (void)level, (void)text, (void)page; }
    // The device wants no more pages (the user closed the preview).
    virtual bool cancelled() const { return false; }
};

} // namespace report
