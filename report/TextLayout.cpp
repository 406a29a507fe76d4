#include "report/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// A paragraph that the words below would put together again as it stands: on one line, with
// single blanks between its words. The margin keeps the sum of the words' widths, added in
// another order, on the same side of the width.
bool fitsAsItStands(QStringView paragraph, const FontStyle& font, double width)
{
    if (paragraph.isEmpty() || paragraph.front() == ' ' || paragraph.back() == ' ') return false;
    for (qsizetype i = 1; i < paragraph.size(); ++i)
        if (paragraph[i] == ' ' && paragraph[i - 1] == ' ') return false;
    return FontLibrary::instance().textWidth(paragraph, font) <= width + 1e-6 - 1e-9;
}

} // namespace

QStringList wrapText(const QString& text, const FontStyle& font, double width)
{
    FontLibrary& fonts = FontLibrary::instance();
    QStringList lines;
    QString normal = text;
    if (normal.contains('\r')) normal.replace("\r\n", "\n").replace('\r', '\n');
    if (normal.isEmpty()) return lines;
    const double space = fonts.textWidth(u" ", font);
    // Views into the text: a long book wraps a memo on every line, and the words need no copies.
    const QStringView all(normal);
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0) end = all.size();
        const QStringView paragraph = all.sliced(start, end - start);
        start = end + 1;
        if (fitsAsItStands(paragraph, font, width)) {
            lines << paragraph.toString();
            continue;
        }
        QString line;
        double lineWidth = 0;
        for (qsizetype at = 0; at < paragraph.size();) {
            if (paragraph[at] == ' ') {
                ++at;
                continue;
            }
            qsizetype wordEnd = paragraph.indexOf(' ', at);
            if (wordEnd < 0) wordEnd = paragraph.size();
            QStringView rest = paragraph.sliced(at, wordEnd - at);
            at = wordEnd;
            double w = fonts.textWidth(rest, font);
            if (!line.isEmpty() && lineWidth + space + w <= width + 1e-6) {
                line += ' ';
                line += rest;
                lineWidth += space + w;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            line.clear();
            lineWidth = 0;
            while (w > width && rest.size() > 1) { // cut a word wider than the line
                qsizetype n = 1;
                while (n < rest.size() && fonts.textWidth(rest.first(n + 1), font) <= width) ++n;
                lines << rest.first(n).toString();
                rest = rest.sliced(n);
                w = fonts.textWidth(rest, font);
            }
            line = rest.toString();
            lineWidth = w;
        }
        lines << line;
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString clipText(const QString& text, const FontStyle& font, double width, Align align)
{
    FontLibrary& fonts = FontLibrary::instance();
    if (text.isEmpty() || fonts.textWidth(text, font) <= width + 1e-6) return text;
    // A page clips at the element's edge; a character more than half inside stays readable.
    QString t = text;
    while (t.size() > 1) {
        const double w = fonts.textWidth(t, font);
        if (w <= width + 1e-6) break;
        const QString edge = align == Align::Right ? t.left(1) : t.right(1);
        if (w - fonts.textWidth(edge, font) / 2 <= width) break;
        if (align == Align::Right) t.remove(0, 1);
        else t.chop(1);
    }
    return t;
}

FontStyle fittedFont(const QString& text, FontStyle font, double width, double smallest)
{
    const double natural = FontLibrary::instance().textWidth(text, font);
    if (text.isEmpty() || natural <= width + 1e-6) return font;
    // a tenth of a point at a time, down: the width is proportional to the size
    font.size = std::max(smallest, std::floor(font.size * width / natural * 10) / 10);
    return font;
}

} // namespace report
