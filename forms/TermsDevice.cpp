#include "forms/TermsDevice.h"

#include "report/FontMetrics.h"
#include "report/PdfDevice.h"

namespace forms {

namespace {

// Splits a paragraph into lines no wider than `width` millimetres.
QStringList wrapped(const QString& text, const report::FontStyle& font, double width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString tried = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && report::FontLibrary::instance().textWidth(tried, font) > width) {
            lines << line;
            line = word;
        } else {
            line = tried;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

} // namespace

TermsDevice::TermsDevice(report::Device& inner, TermsPlan plan, report::PdfDevice* pdf)
    : m_inner(inner), m_plan(std::move(plan)), m_pdf(pdf)
{}

// Term pages a print puts before its page `k`: the opening term of the volume it starts, and
// for each volume it fills before k, the closing term and the next one's opening term and
// blank page.
int TermsDevice::termsBefore(int k) const
{
    const book::Numbering& n = *m_plan.numbering;
    if (n.digital) return 1; // one volume: its opening term, then the pages
    const book::OfficialPage first = n.officialPage(1);
    int opening = 0;
    if (first.book != n.numero_livro) opening = 2;
    else if (first.page == 2 && (n.digital || n.pagina_livro == 0 || m_plan.pageOneIsTheTerms)) opening = 1;
    // a volume too small for its terms has no closing term
    const int perVolume = n.pagina_maxima > 3 ? 3 : 2;
    return opening + perVolume * int(n.officialPage(k).book - first.book);
}

void TermsDevice::put(report::Page page, const report::Document& document)
{
    page.number = ++m_emitted;
    m_inner.page(page, document);
}

void TermsDevice::page(const report::Page& page, const report::Document& document)
{
    m_document = &document;
    const book::Numbering& n = *m_plan.numbering;
    const book::OfficialPage at = n.officialPage(page.number);
    const bool opensVolume = page.number == 1 ? termsBefore(1) > 0 : at.book != m_last.book;
    if (opensVolume) {
        const bool withBlank = page.number == 1 ? termsBefore(1) == 2 : true;
        const double pages = n.pagina_maxima > 0 && !n.digital ? n.pagina_maxima : 0;
        // a volume this print also closes states its pages, known at the end
        if ((n.digital || (n.closeBook && n.pagina_maxima <= 0)) && m_pdf) {
            m_openingSlot = m_pdf->reservePage();
            ++m_emitted;
        } else {
            term(forms::Term::Opening, at.book, pages, 1, document);
        }
        if (withBlank) blank(2, document);
    }
    put(page, document);
    m_last = at;
    m_lastClosed = false;
    if (n.lastEntriesPage() > 0 && at.page == n.lastEntriesPage() && n.pagina_maxima > at.page) {
        term(forms::Term::Closing, at.book, n.pagina_maxima, n.pagina_maxima, document);
        m_lastClosed = true;
    }
}

void TermsDevice::end()
{
    if (m_document && m_plan.numbering->closeBook && !m_lastClosed) {
        term(forms::Term::Closing, m_last.book, m_last.page + 1, m_last.page + 1, *m_document);
        m_plan.numbering->closedVolumeFrom = periodFrom(forms::Term::Closing, m_last.book); // delivered so
    }
    if (m_openingSlot && m_document) // the digital book's: its pages are known now
        term(forms::Term::Opening, m_last.book, m_last.page + (m_lastClosed ? 0 : 1), 1, *m_document, m_openingSlot);
    m_inner.end();
}

void TermsDevice::outline(int level, const QString& text, int page)
{
    m_inner.outline(level, text, page + termsBefore(page));
}

// A volume's closing term states the volume's period, from the volume's first day when the
// print went on in it; an opening term, the print's.
QDate TermsDevice::periodFrom(Term which, double volume) const
{
    const bool continued =
        volume == m_plan.numbering->officialPage(1).book && termsBefore(1) == 0 && m_plan.volumeFrom.isValid();
    return which == forms::Term::Closing && continued ? m_plan.volumeFrom : m_plan.from;
}

void TermsDevice::blank(double number, const report::Document& document)
{
    report::FontStyle small;
    small.size = 9;
    auto& doc = const_cast<report::Document&>(document); // the producer's own, shared by its pages
    report::Page p;
    p.addText(20, float(document.pageHeight / 2), float(document.pageWidth - 40), 5,
              QString::fromUtf8("Página %1 reservada ao termo de abertura: em branco").arg(qlonglong(number)),
              doc.fontId(small), report::Align::Center);
    ++m_termPages;
    put(p, document);
}

void TermsDevice::term(Term which, double volume, double pages, double number, const report::Document& document,
                       std::optional<size_t> slot)
{
    const forms::TermText t = forms::termText(which, m_plan.facts, m_plan.book, volume, pages,
                                              periodFrom(which, volume), m_plan.to, QDate::currentDate());
    // the terms' fonts join the producer's document, which the pages share
    auto& doc = const_cast<report::Document&>(document);
    report::FontStyle title, body, bold;
    title.size = 16, title.bold = true;
    body.size = 11;
    bold.size = 11, bold.bold = true;
    const float left = 25, width = float(document.pageWidth - 50);
    report::Page p;
    float y = 40;
    p.addText(left, y, width, 8, t.title, doc.fontId(title), report::Align::Center);
    y += 20;
    const double line = report::FontLibrary::instance().lineHeight(body) * 1.5;
    for (const QString& paragraph : t.paragraphs) {
        for (const QString& l : wrapped(paragraph, body, width)) {
            p.addText(left, y, width, float(line), l, doc.fontId(body));
            y += float(line);
        }
        y += float(line) / 2;
    }
    y += 10;
    p.addText(left, y, width, float(line), t.placeAndDate, doc.fontId(body), report::Align::Right);
    y += 35;
    // the signers side by side, two to a row
    const float column = width / 2;
    for (size_t i = 0; i < t.signers.size(); ++i) {
        const forms::Signer& s = t.signers[i];
        const float x = left + float(i % 2) * column, top = y + float(i / 2) * 45;
        p.addLine({x + 5, top, x + column - 5, top, 0.5f, 0xff000000});
        QStringList lines{s.name, s.qualification, "CPF: " + forms::registrationText(s.number)};
        if (!s.crc.isEmpty())
            lines << "CRC: " + (s.crc.startsWith(s.crcState) ? s.crc : QString("%1/%2").arg(s.crc, s.crcState));
        for (int k = 0; k < lines.size(); ++k)
            p.addText(x, top + 1 + float(k * line), column, float(line), lines[k], doc.fontId(k == 0 ? bold : body),
                      report::Align::Center);
    }
    report::FontStyle small;
    small.size = 9;
    p.addText(left, float(document.pageHeight - 20), width, 5,
              QString::fromUtf8("%1 nº %2 - página %3")
                  .arg(m_plan.book)
                  .arg(qlonglong(std::max(1.0, volume)))
                  .arg(qlonglong(number)),
              doc.fontId(small), report::Align::Right);
    ++m_termPages;
    if (slot && m_pdf) {
        p.number = int(*slot) + 1;
        m_pdf->placePage(*slot, p, document);
        return;
    }
    put(p, document);
}

} // namespace forms
