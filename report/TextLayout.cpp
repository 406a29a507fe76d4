#include "report/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace report {

QStringList wrapText(const QString& text, const FontStyle& font, double width)
{
    FontLibrary& fonts = FontLibrary::instance();
    const FontFace& face = fonts.face(font);
    const auto measure = [&](QStringView t) { return FontLibrary::textWidth(t, face, font.size); };
    QStringList lines;
    QString normal = text;
    if (normal.contains('\r')) normal.replace("\r\n", "\n").replace('\r', '\n');
    if (normal.isEmpty()) return lines;
    const double space = measure(u" ");
    // Views into the text: a long book wraps a memo on every line, and the words need no copies.
    const QStringView all(normal);
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0) end = all.size();
        const QStringView paragraph = all.sliced(start, end - start);
        start = end + 1;
        // The line so far: its words joined by one blank. While they stand so in the paragraph
        // the line is a piece of it, copied once when it is done.
        qsizetype from = 0, to = 0;
        QString joined; // the line, once a wider gap has been closed up
        bool piece = true, empty = true;
        const auto done = [&] { lines << (piece ? paragraph.sliced(from, to - from).toString() : joined); };
        double lineWidth = 0;
        for (qsizetype at = 0; at < paragraph.size();) {
            if (paragraph[at] == ' ') {
                ++at;
                continue;
            }
            qsizetype wordEnd = at;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != ' ') ++wordEnd;
            QStringView rest = paragraph.sliced(at, wordEnd - at);
            const qsizetype wordStart = at;
            at = wordEnd;
            double w = measure(rest);
            if (!empty && lineWidth + space + w <= width + 1e-6) {
                if (piece && wordStart == to + 1) {
                    to = wordEnd;
                } else {
                    if (piece) joined = paragraph.sliced(from, to - from).toString();
                    piece = false;
                    joined += ' ';
                    joined += rest;
                }
                lineWidth += space + w;
                continue;
            }
            if (!empty) done();
            while (w > width && rest.size() > 1) { // cut a word wider than the line
                qsizetype n = 1;
                while (n < rest.size() && measure(rest.first(n + 1)) <= width) ++n;
                lines << rest.first(n).toString();
                rest = rest.sliced(n);
                w = measure(rest);
            }
            from = rest.data() - paragraph.data(), to = wordEnd;
            piece = true, empty = false;
            lineWidth = w;
        }
        if (empty) lines << QString();
        else done();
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
