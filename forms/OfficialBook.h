#pragma once

#include "report/Report.h"

#include <QDate>
#include <QImage>
#include <QString>

namespace forms::book {

// What the two official books print alike: their money and page-number formats, the company
// logo at the head of every page, and the official numbering of their pages.

inline constexpr const char* balanceFormat = ",0.00 D;,0.00 C;,0.00"; // a balance, debit or credit
inline constexpr const char* amountFormat = "#,0.00;-#,0.00";         // a debit or credit amount
inline constexpr const char* pageNumberFormat = "###,###";

// A page of the official book: the book (volume) it belongs to and its number there.
struct OfficialPage
{
    double book = 0, page = 0;
};

// The counters of a book as a run holds them.
struct Numbering
{
    double numero_livro = 0;  // the official book
    double pagina_livro = 0;  // the offset of this production's pages: the last page already used
    double pagina_maxima = 0; // pages per book; 0: no limit
    // With the terms printed: a volume's page 1 is its opening term (a print that starts a
    // volume goes on at 2), and its last page, the size, its closing term, so its entries end
    // one page before. `closeBook` closes the volume after the print (its closing term follows
    // the last page and counts as used); the volume is recorded as delivered, so the next print
    // starts a new one.
    bool terms = false;
    bool closeBook = false;
    // One file that is a whole volume, from its opening term (page 1) to its closing term.
    bool digital = false;
    // Page 1 of a volume never holds entries (the journal's), so a stored page 1 is no page used.
    bool pageOneReserved = false;
    // The first day of the period the closing term of a volume closed by the print states.
    QDate closedVolumeFrom;

    // The last page of a volume that holds entries; 0: no limit.
    double lastEntriesPage() const;
    // The page the print goes on from: the last page used, or the opening term's page.
    double firstPageBefore() const { return digital || (terms && pagina_livro == 0) ? 1 : pagina_livro; }

    // The page footers' rule. A book with a size is full at its last page: the next page
    // starts a new book, also in the middle of a print, and already before the first page when
    // the pages used pass the size. A new book's pages 1 and 2 hold its opening term, printed
    // apart, so the report goes on at 3. The same answer in every pass of a production.
    OfficialPage officialPage(int pageInProduction) const;
    // The number printed on the page.
    double pageNumber(int pageInProduction) const { return officialPage(pageInProduction).page; }
    // After a print of `pages` pages: the counters move to its last page, as they are stored.
    void advance(int pages);
};

// The text of an official page number ("1.000").
QString pageNumberText(double page);

// The current company's logo, read once per window while the picture is shown; a logo that
// is missing or cannot be read leaves the picture empty.
class CompanyLogo
{
public:
    void applyTo(report::Picture& picture);

private:
    QImage m_image;
    bool m_loaded = false;
};

// The layouts' way of placing elements: boxes 0.4 mm a point high, a little over the font's
// own line (0.353 mm a point), with room for accents.
double boxHeight(double points);

template <typename T>
T& place(report::Band& band, const char* name, double size, report::Align align, double left, double top, double width)
{
    T& e = band.add<T>(QString::fromLatin1(name));
    e.font.size = size;
    e.align = align;
    e.at(left, top, width);
    e.height = boxHeight(size);
    return e;
}

report::Label& label(report::Band& band, const char* name, const char* caption, double size, report::Align align,
                     double left, double top, double width, bool fitsText = false);
report::DataText& field(report::Band& band, const char* name, const char* column, double size, report::Align align,
                        double left, double top, double width, const char* format = "");
report::Line& rule(report::Band& band, const char* name, double left, double top, double width);

} // namespace forms::book
