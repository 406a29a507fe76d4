/*
 * Writes pages as plain text lines and reads such text back into simple structures for comparison.
 * Writer and reader share one line format, told apart by the first word, so a change to one needs
 * the same change in the other. Within a page the output is grouped by kind, not by drawing order.
 */
#include "report/DumpDevice.h"
#include "report/WriteFailure.h"

#include "report/Page.h"

#include <QFileDevice>
#include <QIODevice>
#include <algorithm>
#include <stdexcept>

namespace report {

DumpDevice::DumpDevice(QIODevice* out) : m_out(out) {}

void DumpDevice::page(const Page& page, const Document& document)
{
    // Two decimals hide float noise, so equal layouts give equal dumps.
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    m_out << "page " << page.number << '\n';
    for (const RectOp& r : page.rects)
        m_out << "rect " << n(r.x) << ' ' << n(r.y) << ' ' << n(r.width) << ' ' << n(r.height) << ' '
              << QString::number(r.fill, 16) << ' ' << n(r.border) << '\n';
    for (const ImageOp& i : page.images)
        m_out << "image " << n(i.x) << ' ' << n(i.y) << ' ' << n(i.width) << ' ' << n(i.height) << '\n';
    for (const LineOp& l : page.lines)
        m_out << "line " << n(l.x1) << ' ' << n(l.y1) << ' ' << n(l.x2) << ' ' << n(l.y2) << ' ' << n(l.weight) << '\n';
    for (const CheckOp& c : page.checks)
        m_out << "check " << n(c.x) << ' ' << n(c.y) << ' ' << n(c.width) << ' ' << n(c.height) << ' '
              << (c.checked ? 1 : 0) << '\n';
    // Indexed by the value of Align, so the letters must stay in the order of that enum.
    static const char aligns[] = {'L', 'C', 'R'};
    for (const TextOp& t : page.textOps) {
        const FontStyle& f = document.font(t.font);
        QString text = page.text(t);
        // A line break inside a text would start a new dump line and lose the rest of the text
        // when read back.
        text.replace('\n', ' ');
        m_out << "text " << n(t.x) << ' ' << n(t.y) << ' ' << n(t.width) << ' ' << n(t.height) << ' '
              << aligns[int(t.align)] << ' ' << f.size << (f.bold ? "b" : "") << (f.italic ? "i" : "") << " |" << text
              << '\n';
    }
    m_out.flush();
}

void DumpDevice::end()
{
    // The stream buffers its output, so a failed write may show only after this flush; the status
    // is tested afterwards.
    m_out.flush();
    if (m_out.status() != QTextStream::Ok) {
        const auto* file = qobject_cast<QFileDevice*>(m_out.device());
        throw std::runtime_error(
            writeFailure(file ? file->fileName() : QString("?"), m_out.device()->errorString()).toStdString());
    }
}

QStringList DumpPage::lineTexts(double tolerance) const
{
    // Pointers are sorted, which leaves the page's own texts in the order they were dumped.
    std::vector<const DumpText*> sorted;
    for (const DumpText& t : texts) sorted.push_back(&t);
    std::stable_sort(sorted.begin(), sorted.end(), [](const DumpText* a, const DumpText* b) { return a->y < b->y; });
    QStringList lines;
    std::vector<const DumpText*> line;
    auto flush = [&] {
        std::sort(line.begin(), line.end(), [](const DumpText* a, const DumpText* b) { return a->x < b->x; });
        QStringList parts;
        for (const DumpText* t : line) parts << t->text;
        if (!parts.isEmpty()) lines << parts.join(" | ");
        line.clear();
    };
    for (const DumpText* t : sorted) {
        // The distance is measured from the line's first text, not from the previous one, so small
        // steps cannot chain. With a tolerance of 0.6, texts at 10, 10.5 and 10.9 give two lines,
        // the last starting the second.
        if (!line.empty() && t->y - line.front()->y > tolerance) flush();
        line.push_back(t);
    }
    // The last line has no following text to trigger its output.
    flush();
    return lines;
}

const DumpText* DumpPage::find(const QString& text) const
{
    for (const DumpText& t : texts)
        if (t.text == text) return &t;
    return nullptr;
}

std::vector<DumpPage> readDump(const QString& dump)
{
    std::vector<DumpPage> pages;
    for (const QString& line : dump.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("page ")) {
            pages.emplace_back();
            pages.back().number = line.mid(5).toInt();
            continue;
        }
        // Anything before the first page line is ignored.
        if (pages.empty()) continue;
        DumpPage& p = pages.back();
        if (line.startsWith("text ")) {
            // The first bar ends the fields, so bars within the text itself survive. In "text
            // 10.00 20.00 30.00 4.00 L 9b |Total", field 6 is "9b": size 9, bold. Fields that are
            // absent read as empty, and their numbers as 0.
            const qsizetype bar = line.indexOf('|');
            const QStringList f = line.left(bar).split(' ', Qt::SkipEmptyParts);
            QString font = f.value(6);
            DumpText t{f.value(1).toDouble(),
                       f.value(2).toDouble(),
                       f.value(3).toDouble(),
                       f.value(4).toDouble(),
                       f.value(5).isEmpty() ? 'L' : f.value(5)[0].toLatin1(),
                       0,
                       font.contains('b'),
                       font.contains('i'),
                       line.mid(bar + 1)};
            // The style letters must go before the conversion, as "9b" is not a number and would
            // give 0.
            font.remove('b').remove('i');
            t.size = font.toDouble();
            p.texts.push_back(t);
        } else if (line.startsWith("line ")) {
            ++p.lines;
        } else if (line.startsWith("rect ")) {
            ++p.rects;
        } else if (line.startsWith("image ")) {
            ++p.images;
        } else if (line.startsWith("check ")) {
            ++p.checks;
            if (line.endsWith(" 1")) ++p.checked;
        }
    }
    return pages;
}

} // namespace report
