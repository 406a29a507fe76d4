#include "forms/OfficialBook.h"

#include "frame/Helpers.h"
#include "report/Format.h"

#include <algorithm>
#include <cmath>

namespace forms::book {

double Numbering::lastEntriesPage() const
{
    if (digital) return 0;
    // a volume too small for its terms keeps its pages for entries
    return terms && pagina_maxima > 3 ? pagina_maxima - 1 : pagina_maxima;
}

OfficialPage Numbering::officialPage(int pageInProduction) const
{
    // a digital book is a volume of its own: the next one when the current one has pages used
    if (digital) return {numero_livro + (pagina_livro > (pageOneReserved ? 1 : 0) ? 1 : 0), 1.0 + pageInProduction};
    const double before = firstPageBefore(), last = lastEntriesPage();
    const double page = before + pageInProduction;
    if (last <= 0 || page <= last) return {numero_livro, page};
    // past the end: books of pages 3 to the size follow one another
    constexpr double firstPage = 3;
    const double perBook = std::max(1.0, last - firstPage + 1);
    // pages printed into the new books before this one: from the first page of the print when
    // the stored counters already passed the size, else from the page after the size
    const double used = before > last ? pageInProduction - 1 : page - last - 1;
    const double books = std::floor(used / perBook);
    return {numero_livro + 1 + books, firstPage + (used - books * perBook)};
}

void Numbering::advance(int pages)
{
    if (pages <= 0) return;
    const OfficialPage last = officialPage(pages);
    numero_livro = last.book;
    pagina_livro = last.page;
    if (!terms) return;
    if (closeBook) {
        pagina_livro += 1; // the closing term; the volume, recorded as delivered, takes no more pages
    } else if (last.page == lastEntriesPage()) {
        pagina_livro = pagina_maxima; // the closing term of a full volume
    }
}

QString pageNumberText(double page)
{
    return report::formatNumber(page, pageNumberFormat);
}

void CompanyLogo::applyTo(report::Picture& picture)
{
    if (picture.visible && !m_loaded) {
        m_loaded = true;
        m_image = frame::LogotipoEmpresa(); // a null picture when there is none or it cannot be read
    }
    picture.image = m_image;
}

double boxHeight(double points)
{
    return points * 0.4;
}

report::Label& label(report::Band& band, const char* name, const char* caption, double size, report::Align align,
                     double left, double top, double width, bool fitsText)
{
    report::Label& l = place<report::Label>(band, name, size, align, left, top, width);
    l.caption = QString::fromUtf8(caption);
    l.autoSize = fitsText;
    return l;
}

report::DataText& field(report::Band& band, const char* name, const char* column, double size, report::Align align,
                        double left, double top, double width, const char* format)
{
    report::DataText& t = place<report::DataText>(band, name, size, align, left, top, width);
    t.field = QString::fromLatin1(column);
    t.format = QString::fromUtf8(format);
    return t;
}

report::Line& rule(report::Band& band, const char* name, double left, double top, double width)
{
    report::Line& l = band.add<report::Line>(QString::fromLatin1(name));
    l.at(left, top, width);
    l.height = 0;
    return l;
}

} // namespace forms::book
