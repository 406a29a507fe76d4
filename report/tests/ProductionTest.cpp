// The engine's production rules, read back from the page dump of small reports.

#include "db/Database.h"
#include "db/Query.h"
#include "report/DumpDevice.h"
#include "report/PageCache.h"
#include "report/Producer.h"
#include "report/Report.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace report;

namespace {

std::vector<std::vector<db::Value>> rows(std::initializer_list<std::vector<db::Value>> r)
{
    return std::vector<std::vector<db::Value>>(r);
}

std::vector<DumpPage> produce(Report& report, int* pages = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    DumpDevice dump(&buffer);
    Producer producer;
    int n = producer.produce(report, dump);
    if (pages) *pages = n;
    return readDump(QString::fromUtf8(bytes));
}

// A small page: 60 mm high, 5 mm margins, a 5 mm header and a 5 mm footer: 40 mm of body.
void smallPage(Report& r)
{
    r.pageHeight = 60;
    r.marginTop = r.marginBottom = r.marginLeft = r.marginRight = 5;
    r.pageHeader.height = 5;
    r.pageFooter.height = 5;
}

DataText& field(Band& band, const QString& name, const QString& fieldName, double left)
{
    auto& t = band.add<DataText>(name);
    t.field = fieldName;
    t.at(left, 0, 30);
    t.height = 4;
    return t;
}

const DumpText& text(const DumpPage& page, const QString& t)
{
    const DumpText* found = page.find(t);
    if (!found) throw std::runtime_error(("no text " + t + " on page " + QString::number(page.number)).toStdString());
    return *found;
}

TEST(Production, AWrappedMemoMovesTheNextBandDown)
{
    MemoryPipeline data({"ID", "TEXTO"},
                        rows({{"A", "palavra palavra palavra palavra palavra palavra"}, {"B", "curto"}}));
    Report r;
    r.pipeline = &data;
    r.detail.height = 4;
    r.detail.dynamicHeight = true;
    field(r.detail, "id", "ID", 0);
    auto& memo = r.detail.add<Memo>("texto");
    memo.field = "TEXTO";
    memo.at(40, 0, 20);
    memo.height = 4;
    memo.font.size = 8;
    auto pages = produce(r);
    ASSERT_EQ(pages.size(), 1u);
    const double lineHeight = FontLibrary::instance().lineHeight(memo.font);
    const DumpText& a = text(pages[0], "A");
    const DumpText& b = text(pages[0], "B");
    int lines = 0;
    for (const DumpText& t : pages[0].texts) lines += t.text.startsWith("palavra") ? 1 : 0;
    EXPECT_GE(lines, 3);
    EXPECT_NEAR(b.y - a.y, lines * lineHeight, 0.02);
}

TEST(Production, ADetailThatDoesNotFitMovesWholeToTheNextPage)
{
    // seven records of 6 mm in 40 mm of body: six fit, the seventh moves whole
    std::vector<std::vector<db::Value>> data;
    for (int i = 1; i <= 7; ++i) data.push_back({QString("R%1").arg(i)});
    MemoryPipeline pipe({"ID"}, data);
    Report r;
    smallPage(r);
    r.pipeline = &pipe;
    r.detail.height = 6;
    field(r.detail, "id", "ID", 0);
    auto& second = field(r.detail, "id2", "ID", 40);
    second.top = 2; // the band's two texts must land on the same page
    auto pages = produce(r);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].texts.size(), 12u);
    EXPECT_NEAR(text(pages[1], "R7").y, 10.0, 0.01); // right under the 5 mm header
    EXPECT_EQ(pages[1].texts.size(), 2u);
}

TEST(Production, GroupHeadersRepeatOnContinuationPagesAndFootersSeeTheGroupSoFar)
{
    std::vector<std::vector<db::Value>> data;
    for (int i = 1; i <= 12; ++i)
        data.push_back({QString("G%1").arg(i <= 10 ? 1 : 2), QString("R%1").arg(i), double(i)});
    MemoryPipeline pipe({"G", "ID", "V"}, data);
    Report r;
    smallPage(r);
    r.pipeline = &pipe;
    r.detail.height = 4;
    field(r.detail, "id", "ID", 0);
    Group& g = r.addGroup("grupo", "G");
    g.repeatHeader = true;
    g.header.height = 4;
    field(g.header, "gid", "G", 0);
    g.footer.height = 4;
    auto& total = g.footer.add<Calc>("total");
    total.field = "V";
    total.resetGroup = &g;
    total.at(0, 0, 20);
    auto& soFar = r.pageFooter.add<Calc>("soFar");
    soFar.field = "V";
    soFar.resetGroup = &g;
    soFar.at(0, 0, 20);
    auto pages = produce(r);
    ASSERT_EQ(pages.size(), 2u);
    // page 1: header G1 and the records R1..R9 (10 lines of 4 mm)
    EXPECT_TRUE(pages[0].find("R9"));
    EXPECT_FALSE(pages[0].find("R10"));
    EXPECT_EQ(text(pages[0], "45").text, "45"); // 1 + ... + 9: the group so far
    // page 2 opens with the repeated header of the group that goes on
    EXPECT_NEAR(text(pages[1], "G1").y, 10.0, 0.01);
    EXPECT_NEAR(text(pages[1], "R10").y, 14.0, 0.01);
    EXPECT_TRUE(pages[1].find("55")); // G1's footer: the whole group
    EXPECT_TRUE(pages[1].find("23")); // G2: 11 + 12
}

TEST(Production, ThePageFooterSeesTheLastPrintedRecordThenTheEnd)
{
    std::vector<std::vector<db::Value>> data;
    for (int i = 1; i <= 15; ++i) data.push_back({QString("R%1").arg(i)});
    MemoryPipeline pipe({"ID"}, data);
    Report r;
    smallPage(r);
    r.pipeline = &pipe;
    r.detail.height = 4;
    field(r.detail, "id", "ID", 0);
    QStringList seen;
    r.pageFooter.beforePrint = [&] { seen << (pipe.eof() ? QString("eof") : pipe.value("ID").toString()); };
    auto pages = produce(r);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(seen, (QStringList{"R10", "eof"}));
}

TEST(Production, HiddenBandsTakeNoSpaceButTheirHandlersRun)
{
    MemoryPipeline pipe({"G", "ID"}, rows({{"a", "R1"}, {"a", "R2"}, {"b", "R3"}}));
    Report r;
    r.pipeline = &pipe;
    r.detail.height = 4;
    field(r.detail, "id", "ID", 0);
    Group& g = r.addGroup("grupo", "G");
    g.header.height = 4;
    field(g.header, "g", "G", 0);
    g.footer.height = 6;
    field(g.footer, "fim", "G", 50);
    int headerCalls = 0, footerCalls = 0;
    g.header.beforePrint = [&] { ++headerCalls; };
    // the footer hides itself for group a and shows again for group b
    g.footer.beforePrint = [&] {
        ++footerCalls;
        g.footer.visible = pipe.value("G").toString() == "b";
    };
    auto pages = produce(r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(headerCalls, 2);
    EXPECT_EQ(footerCalls, 2);
    // a's footer took no room: b's header follows R2 directly
    EXPECT_NEAR(text(pages[0], "b").y - text(pages[0], "R2").y, 4.0, 0.01);
    EXPECT_EQ(pages[0].lineTexts().last(), "b"); // b's footer printed (at x 50, under R3)
}

TEST(Production, TwoPassesKnowThePageCountAndRunTheHandlersInBoth)
{
    std::vector<std::vector<db::Value>> data;
    for (int i = 1; i <= 25; ++i) data.push_back({QString("R%1").arg(i)});
    MemoryPipeline pipe({"ID"}, data);
    Report r;
    smallPage(r);
    r.twoPass = true;
    r.pipeline = &pipe;
    r.detail.height = 4;
    field(r.detail, "id", "ID", 0);
    auto& description = r.pageFooter.add<SystemVariable>("pagina");
    description.variable = SystemVariable::Variable::PageDescription;
    description.at(0, 0, 40);
    r.pageDescription = [](int page, int count) { return QString("Página %1 de %2").arg(page).arg(count); };
    int starts = 0, details = 0;
    r.beforePrint = [&] { ++starts; };
    r.detail.beforePrint = [&] { ++details; };
    int count = 0;
    auto pages = produce(r, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(details, 50);
    EXPECT_TRUE(pages[0].find("Página 1 de 3"));
    EXPECT_TRUE(pages[2].find("Página 3 de 3"));
}

TEST(Production, ASubReportPrintsInlineUnderItsRecord)
{
    MemoryPipeline parent({"ID"}, rows({{"A"}, {"B"}}));
    MemoryPipeline child({"CONTA"}, {});
    Report r;
    r.pipeline = &parent;
    r.detail.height = 8;
    r.detail.dynamicHeight = true;
    field(r.detail, "id", "ID", 0);
    auto& sub = r.detail.add<SubReport>("sub");
    sub.at(0, 3, 100);
    sub.height = 5;
    sub.child->pipeline = &child;
    sub.child->detail.height = 2.5;
    field(sub.child->detail, "conta", "CONTA", 20).height = 2.5;
    r.detail.beforePrint = [&] {
        const bool a = parent.value("ID").toString() == "A";
        child.setRows(a ? rows({{"1101"}, {"2101"}}) : rows({}));
        sub.visible = a;
    };
    auto pages = produce(r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lineTexts(), (QStringList{"A", "1101", "2101", "B"}));
    EXPECT_NEAR(text(pages[0], "1101").y - text(pages[0], "A").y, 3.0, 0.01);
    EXPECT_NEAR(text(pages[0], "2101").y - text(pages[0], "1101").y, 2.5, 0.01);
    EXPECT_NEAR(text(pages[0], "B").y - text(pages[0], "A").y, 8.0, 0.01);
}

TEST(Production, AGroupKeptTogetherStartsOnTheNextPageWhenItFitsThere)
{
    // group a: 5 lines; group b: 6 lines of 4 mm with header and footer: 32 mm, which does not
    // fit under a (which takes 28 mm of the 40) but fits a page of its own
    std::vector<std::vector<db::Value>> data;
    for (int i = 1; i <= 5; ++i) data.push_back({"a", QString("A%1").arg(i)});
    for (int i = 1; i <= 6; ++i) data.push_back({"b", QString("B%1").arg(i)});
    MemoryPipeline pipe({"G", "ID"}, data);
    Report r;
    smallPage(r);
    r.pipeline = &pipe;
    r.detail.height = 4;
    field(r.detail, "id", "ID", 0);
    Group& g = r.addGroup("grupo", "G");
    g.keepTogether = true;
    g.header.height = 4;
    field(g.header, "g", "G", 0);
    g.footer.height = 4;
    auto& count = g.footer.add<Calc>("n");
    count.function = Calc::Function::Count;
    count.resetGroup = &g;
    count.at(50, 0, 10);
    QStringList footerSaw;
    r.pageFooter.beforePrint = [&] { footerSaw << (pipe.eof() ? QString("eof") : pipe.value("ID").toString()); };
    auto pages = produce(r);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].find("A5"));
    EXPECT_FALSE(pages[0].find("b"));
    EXPECT_NEAR(text(pages[1], "b").y, 10.0, 0.01);
    EXPECT_TRUE(pages[1].find("6")); // b's count
    EXPECT_EQ(footerSaw, (QStringList{"A5", "eof"}));
}

TEST(Production, TheOutlineNamesEachGroupByItsOwnValue)
{
    // group a is held until it is complete (it starts under x): its inner groups are placed
    // only then, each still named by its own value
    MemoryPipeline pipe({"G", "D"}, rows({{"x", "1"}, {"a", "1"}, {"a", "2"}}));
    Report r;
    smallPage(r);
    r.pipeline = &pipe;
    r.detail.height = 4;
    Group& outer = r.addGroup("grupo", "G");
    outer.keepTogether = true;
    outer.header.height = 4;
    Group& inner = r.addGroup("dia", "D");
    inner.header.height = 4;
    outer.footer.height = inner.footer.height = 0;
    PageCache cache;
    Producer().produce(r, cache);
    QStringList outline;
    for (const auto& e : cache.outlineEntries()) outline << QString("%1%2 p%3").arg(e.level).arg(e.text).arg(e.page);
    EXPECT_EQ(outline, (QStringList{"0x p1", "11 p1", "0a p1", "11 p1", "12 p1"}));
}

TEST(Production, AGroupLongerThanAPageStartsWhereItIs)
{
    // group a: header, 3 lines, footer = 20 mm; group b: 12 lines with header and footer =
    // 56 mm, more than the 40 mm of a page: moving it would leave 20 mm of page 1 blank and
    // still run over two pages, so it starts under a
    std::vector<std::vector<db::Value>> data;
    for (int i = 1; i <= 3; ++i) data.push_back({"a", QString("A%1").arg(i)});
    for (int i = 1; i <= 12; ++i) data.push_back({"b", QString("B%1").arg(i)});
    MemoryPipeline pipe({"G", "ID"}, data);
    Report r;
    smallPage(r);
    r.pipeline = &pipe;
    r.detail.height = 4;
    field(r.detail, "id", "ID", 0);
    Group& g = r.addGroup("grupo", "G");
    g.keepTogether = true;
    g.header.height = 4;
    field(g.header, "g", "G", 0);
    g.footer.height = 4;
    auto pages = produce(r);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NEAR(text(pages[0], "b").y, 10 + 20, 0.01); // right under group a
    EXPECT_TRUE(pages[0].find("B4"));                  // B1 to B4 fill page 1 down to its footer
    EXPECT_TRUE(pages[1].find("B12"));
}

TEST(Production, ABandTallerThanAPageSplitsItsStretchingText)
{
    QStringList words;
    for (int i = 0; i < 120; ++i) words << QString("w%1").arg(i);
    MemoryPipeline pipe({"ID", "TEXTO"}, rows({{"R1", words.join(' ')}}));
    Report r;
    smallPage(r);
    r.pipeline = &pipe;
    r.detail.dynamicHeight = true;
    auto& id = field(r.detail, "id", "ID", 0);
    id.reprintOnOverflow = true;
    auto& memo = r.detail.add<Memo>("texto");
    memo.field = "TEXTO";
    memo.at(40, 0, 15);
    memo.height = 4;
    auto pages = produce(r);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_TRUE(pages[0].lineTexts().join(' ').contains("w0 "));
    EXPECT_TRUE(pages.back().lineTexts().join(' ').endsWith("w119"));
    EXPECT_TRUE(pages[1].find("R1")); // printed again where the line goes on
    for (const DumpPage& p : pages)
        for (const DumpText& t : p.texts) EXPECT_LE(t.y + t.height, 55.01) << t.text.toStdString();
}

TEST(Production, ElementsMoveHideAndChangeBetweenBands)
{
    MemoryPipeline pipe({"V"}, rows({{1.0}, {-2.5}, {0.0}}));
    Report r;
    r.pipeline = &pipe;
    r.detail.height = 4;
    auto& value = field(r.detail, "v", "V", 0);
    value.format = "#,0.00;-#,0.00";
    value.blankWhenZero = true;
    auto& note = r.detail.add<Label>("nota");
    note.at(100, 0, 40);
    note.autoSize = true;
    note.align = Align::Right;
    r.detail.beforePrint = [&] {
        const double v = pipe.value("V").toDouble();
        note.caption = v < 0 ? "negativo" : "positivo";
        note.visible = v != 0;
        note.top = v < 0 ? 1 : 0;
    };
    auto pages = produce(r);
    EXPECT_EQ(pages[0].lineTexts(), (QStringList{"1,00 | positivo", "-2,50", "negativo"}));
    const DumpText& neg = text(pages[0], "negativo");
    EXPECT_NEAR(neg.x + neg.width, 6.35 + 140, 0.01); // the right edge stays 140 mm into the margin
}

TEST(Production, TextsFromAQueryPrintAsTheSameTextsFromMemory)
{
    // a column's texts as a query reads them: whole, clipped at the element's edge, printed
    // smaller, with accents, empty
    const QStringList texts{"CURTO", "UM TEXTO LARGO DEMAIS PARA A SUA COLUNA", "AÇÃO", "", "DIVERSOS"};
    server::testing::SmallSuite suite;
    db::Database database;
    database.adopt(suite.db);
    db::Query query(database);
    QStringList select;
    for (const QString& t : texts) select << "SELECT '" + t + "' AS T FROM DUAL";
    query.setSql(select.join(" UNION ALL "));
    query.open();
    QueryPipeline fromQuery(query);
    std::vector<std::vector<db::Value>> held;
    for (const QString& t : texts) held.push_back({t});
    MemoryPipeline fromMemory({"T"}, held);

    const auto dump = [](Pipeline& pipe) {
        Report r;
        r.pipeline = &pipe;
        r.detail.height = 4;
        field(r.detail, "t", "T", 0).width = 20;
        auto& smaller = field(r.detail, "smaller", "T", 30);
        smaller.width = 12, smaller.shrinkToFit = 4, smaller.reprintOnOverflow = true;
        QStringList out;
        for (const DumpPage& page : produce(r))
            for (const DumpText& t : page.texts)
                out << QString("%1 %2 %3 %4 %5").arg(t.text).arg(t.x).arg(t.y).arg(t.width).arg(t.size);
        return out;
    };
    const QStringList printed = dump(fromQuery);
    EXPECT_EQ(printed, dump(fromMemory));
    EXPECT_TRUE(printed.filter("CURTO ").size() == 2 && printed.filter("AÇÃO ").size() == 2)
        << printed.join('\n').toStdString();
}

} // namespace
