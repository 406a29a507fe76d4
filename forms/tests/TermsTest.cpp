// The terms among a print's pages: where each volume's opening and closing terms fall, the
// counters they leave, and the outline that follows the pages.

#include "forms/TermsDevice.h"
#include "report/Producer.h"
#include "report/testing/SampleReport.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace forms {
namespace {

// What each page printed is: "entries", a term ("opening 1/10", "closing 10/10": its page and
// the volume's pages as the term states them) or "blank"; and the outline's pages.
class Recorder : public report::Device
{
public:
    // The entry at index i describes printed page i + 1.
    QStringList pages;
    std::vector<int> outlined;

    void page(const report::Page& page, const report::Document&) override
    {
        // Page numbers must run 1, 2, 3 without a gap over the whole print, even where a new
        // volume starts again at 1 in its own numbering.
        EXPECT_EQ(page.number, int(pages.size()) + 1);
        QString all;
        for (const report::TextOp& t : page.textOps) all += page.text(t) + ' ';
        // Returns the digits right after the first occurrence of a phrase: with "de 1 a " and the
        // text "de 1 a 10 ..." it gives "10". A missing phrase gives "?", which matches no
        // expected entry.
        const auto number = [&](const QString& before) {
            const qsizetype at = all.indexOf(before);
            return at < 0 ? QString("?") : all.mid(at + before.size()).section(QRegularExpression("[^0-9]"), 0, 0);
        };
        // The match is case-sensitive, so the blank page's lower-case "termo de abertura" does not
        // pass for a term here and reaches its own branch. A term that states no page count is
        // recorded with "-".
        if (all.contains("TERMO DE ABERTURA") || all.contains("TERMO DE ENCERRAMENTO"))
            pages << QString("%1 %2/%3")
                         .arg(all.contains("ABERTURA") ? "opening" : "closing", number("página "),
                              all.contains("numeradas seguidamente de 1 a ") ? number("de 1 a ") : "-");
        else if (all.contains("reservada ao termo de abertura")) pages << "blank";
        else pages << "entries";
    }
    void outline(int, const QString&, int page) override { outlined.push_back(page); }
};

// One company and two signers, shared by all the cases. The initializer is positional, so its
// values must stay in the order of the struct's members.
forms::TermFacts facts()
{
    forms::TermFacts f{"ALFA COMERCIO LIMITADA", "RUA A, 1",         "SAO PAULO", "SP", "35212345678",
                       "12345678000195",         QDate(2009, 3, 17), {}};
    f.signers.push_back({"ROBERTO ALVES PEREIRA", "39053344705", "ADMINISTRADOR", "205", {}, {}, true});
    f.signers.push_back({"MARIANA COSTA LIMA", "52998224725", "CONTADOR", "900", "SP-123456/O-8", "SP", false});
    return f;
}

// Prints the same report once without terms and once per case through a TermsDevice, then compares
// the page sequence, the outline targets and the advanced counters.
TEST(Terms, EachVolumeOpensAndClosesAmongThePrintsPages)
{
    report::testing::SampleReport sample(600);
    Recorder plain;
    // The run without terms gives the number of entries pages and the outline size that every case
    // is measured against.
    const int pages = report::Producer().produce(sample.report, plain);
    // The cases need room: the volume that fills up puts three entries pages before its closing
    // term and the other pages - 3 after it.
    ASSERT_GE(pages, 6);

    struct Case
    {
        const char* why;
        // The counters before the print: the volume, its last page already used and its size in
        // pages.
        double book, lastPage, size;
        bool closeBook, pageOneIsTheTerms;
        QStringList expected; // the first pages printed, then "..." and the last ones
        double storedBook, storedPage;
    };
    const QStringList entries(pages, "entries");
    // Take the volume that fills up: volume 4 stands at page 6 of 10, so entries take 7, 8 and 9
    // and the closing term takes 10. Volume 5 has its opening term on 1 and a blank 2, and the
    // remaining pages - 3 entries start at 3, ending at (pages - 3) + 2. In the last case the
    // entries end on (9 - pages) + pages = 9, which leaves 10 for the closing term.
    const Case cases[] = {
        {"a first volume: its term is page 1, the entries go on at 2", 1, 0, 0, false, false,
         QStringList{"opening 1/-"} + entries, 1, double(pages) + 1},
        {"the journal's page 1, kept for its term", 1, 1, 0, true, true,
         QStringList{"opening 1/-"} + entries + QStringList{QString("closing %1/%1").arg(pages + 2)}, 1,
         double(pages) + 2},
        {"a volume that fills up: closed at its size, the next opened at 1 with 2 blank", 4, 6, 10, false, false,
         QStringList{"entries", "entries", "entries", "closing 10/10", "opening 1/10", "blank"}
             + QStringList(pages - 3, "entries"),
         5, double(pages - 3) + 2},
        {"counters already at the size: the print opens the next volume", 4, 20, 20, false, false,
         QStringList{"opening 1/20", "blank"} + entries, 5, double(pages) + 2},
        {"a print that ends on the last page of entries closes its volume", 1, double(9 - pages), 10, false, false,
         entries + QStringList{"closing 10/10"}, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        book::Numbering n;
        n.numero_livro = c.book, n.pagina_livro = c.lastPage, n.pagina_maxima = c.size;
        n.terms = true, n.closeBook = c.closeBook;
        Recorder printed;
        // The plan holds a pointer to n, so n is declared before the device and its counters are
        // not advanced until the print is done.
        TermsDevice withTerms(
            printed,
            TermsPlan{facts(), "RAZÃO CONTÁBIL", QDate(2025, 1, 1), QDate(2025, 1, 31), &n, c.pageOneIsTheTerms, {}});
        report::testing::SampleReport again(600);
        // The producer still counts only its own pages; the terms added by the device do not show
        // in its result.
        ASSERT_EQ(report::Producer().produce(again.report, withTerms), pages);
        EXPECT_EQ(printed.pages, c.expected);
        // the outline points at the same pages among the terms
        ASSERT_EQ(printed.outlined.size(), plain.outlined.size());
        // Outline pages count from 1 and the list from 0, hence the - 1. An outline page outside
        // the print yields an empty string from value(), so the check fails instead of reading out
        // of range.
        for (size_t i = 0; i < plain.outlined.size(); ++i)
            EXPECT_EQ(printed.pages.value(printed.outlined[i] - 1), "entries") << plain.outlined[i];
        // Only the number of entries pages is passed; the stored page expected afterwards also
        // covers the terms and the blank page.
        n.advance(pages);
        EXPECT_EQ(n.numero_livro, c.storedBook);
        EXPECT_EQ(n.pagina_livro, c.storedPage);
    }
}

} // namespace
} // namespace forms
