#pragma once

#include "forms/BookTerms.h"
#include "forms/OfficialBook.h"
#include "report/Device.h"
#include "report/Page.h"

#include <optional>

namespace report {
class PdfDevice;
}

namespace forms {

// The user's choice of terms for a print.
struct TermsChoice
{
    bool terms = false;     // the volumes' opening and closing terms among the pages
    bool closeBook = false; // the volume closes after this print
    bool digital = false;   // one file, a whole volume from its opening to its closing term
};

// What a print needs to put a book's terms among its pages.
struct TermsPlan
{
    forms::TermFacts facts;
    QString book; // "DIÁRIO GERAL", "RAZÃO CONTÁBIL"
    QDate from, to;
    // the book's own counters, read as the pages come: a layout reads them as it starts
    book::Numbering* numbering = nullptr;
    // Page 1 of a volume never holds entries (the journal's): its opening term prints there
    // even when the counters say it was used.
    bool pageOneIsTheTerms = false;
    // The first day of the volume the print goes on in: its closing term's period starts there.
    QDate volumeFrom;
};

// Puts the opening and closing terms of the volumes a print writes among its pages, as pages
// of the book: a volume's opening term (page 1, and page 2 left blank when the volume starts in
// the middle of a print, as its numbering keeps pages 1 and 2 for it) before its first page;
// its closing term after its last page when the volume is full, or after the print's last
// page when the book is closed. The pages go on to the device renumbered in the order they
// are printed; the outline follows them.
class TermsDevice : public report::Device
{
public:
    TermsDevice(report::Device& inner, TermsPlan plan, report::PdfDevice* pdf = nullptr);

    void begin(const report::Document& document) override { m_inner.begin(document); }
    void page(const report::Page& page, const report::Document& document) override;
    void end() override;
    void abort() override { m_inner.abort(); }
    void outline(int level, const QString& text, int page) override;
    bool cancelled() const override { return m_inner.cancelled(); }

    // The term pages printed so far.
    int termPages() const { return m_termPages; }

private:
    int termsBefore(int pageInProduction) const;
    void put(report::Page page, const report::Document& document);
    void term(Term which, double volume, double pages, double number, const report::Document& document,
              std::optional<size_t> slot = std::nullopt);
    void blank(double number, const report::Document& document);
    QDate periodFrom(Term which, double volume) const;

    report::Device& m_inner;
    TermsPlan m_plan;
    report::PdfDevice* m_pdf;
    const report::Document* m_document = nullptr;
    int m_emitted = 0, m_termPages = 0;
    book::OfficialPage m_last;
    bool m_lastClosed = false;
    std::optional<size_t> m_openingSlot; // the digital book's opening term, written at the end
};

} // namespace forms
