/*
 * Builds a report with fixed contents and a chosen number of records, so tests can look for known
 * texts in the output. The constructor makes the rows first, points the report at them, then fills
 * the page header, the detail and the page footer with placed elements. The report holds a pointer
 * to `data`, so the two must live together.
 */
#include "report/testing/SampleReport.h"

namespace report::testing {

namespace {
std::vector<std::vector<db::Value>> sampleRows(int n)
{
    std::vector<std::vector<db::Value>> rows;
    // Dates run from March 1 to 28 and start over. Every third amount, counting from the first, is
    // negative: record 1 is -1234.5 and record 2 is 1235.5.
    for (int i = 0; i < n; ++i)
        rows.push_back({QDateTime(QDate(2025, 3, 1 + i % 28), QTime(0, 0)),
                        QString("Lançamento nº %1 — ação de cobrança").arg(i + 1),
                        (i % 3 == 0 ? -1.0 : 1.0) * (1234.5 + i)});
    return rows;
}
} // namespace

SampleReport::SampleReport(int records) : data({"DATA", "HISTORICO", "VALOR"}, sampleRows(records))
{
    report.pipeline = &data;
    report.pageHeader.height = 30;
    QImage logo(240, 96, QImage::Format_RGB32);
    logo.fill(QColor(0x1f, 0x5f, 0xa8));
    auto& picture = report.pageHeader.add<Picture>("logo");
    picture.image = logo;
    picture.at(0.3, 0.3, 37.8);
    picture.height = 15.3;
    auto& title = report.pageHeader.add<Label>("titulo");
    title.caption = "Razão Contábil Analítico";
    title.font.size = 14;
    title.font.bold = true;
    title.align = Align::Right;
    title.autoSize = true;
    title.at(137.3, 9.5, 57.9);
    title.height = 5.6;
    auto& rule = report.pageHeader.add<Line>("regua");
    rule.at(0, 15.9, 197.3);
    auto& shade = report.pageHeader.add<Shape>("sombra");
    shade.fill = QColor(0xc0, 0xc0, 0xc0);
    shade.at(44.7, 18, 22.2);
    shade.height = 6.9;
    auto& box = report.pageHeader.add<CheckBox>("quebra");
    box.checked = true;
    box.at(180.7, 18, 6.3);
    box.height = 3.4;
    auto& caption = report.pageHeader.add<Label>("contra");
    caption.caption = "Contra Partida";
    caption.font.size = 6;
    caption.align = Align::Center;
    caption.at(44.7, 19.5, 22.2);
    caption.height = 2.4;

    report.detail.height = 3;
    auto& date = report.detail.add<DataText>("data");
    date.field = "DATA";
    date.format = "dd/mm/yy";
    date.font.size = 6;
    date.at(0, 0, 10);
    date.height = 2.4;
    auto& history = report.detail.add<DataText>("historico");
    history.field = "HISTORICO";
    history.font.size = 6;
    history.at(20, 0, 100);
    history.height = 2.4;
    auto& value = report.detail.add<DataText>("valor");
    value.field = "VALOR";
    // Sections for positive, negative and zero: 1235.5 prints as 1.235,50 D and -1234.5 as
    // 1.234,50 C.
    value.format = ",0.00 D;,0.00 C;,0.00";
    value.font.size = 6;
    value.align = Align::Right;
    // 160 + 37.3 = 197.3, so the amounts end where the header's rule ends.
    value.at(160, 0, 37.3);
    value.height = 2.4;

    report.pageFooter.height = 6.3;
    auto& page = report.pageFooter.add<SystemVariable>("pagina");
    page.format = "###,###";
    page.font.size = 8;
    page.at(180, 1.9, 17);
    page.height = 3.2;
    page.align = Align::Right;
}

} // namespace report::testing
