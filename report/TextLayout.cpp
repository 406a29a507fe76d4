#include "report/TextLayout.h"

namespace report {

QStringList wrapText(const QString& text, const FontStyle& font, double width)
{
    FontLibrary& fonts = FontLibrary::instance();
    QStringList lines;
    QString normal = text;
    normal.replace("\r\n", "\n").replace('\r', '\n');
    if (normal.isEmpty()) return lines;
    const double space = fonts.textWidth(" ", font);
    for (const QString& paragraph : normal.split('\n')) {
        QString line;
        double lineWidth = 0;
        for (const QString& word : paragraph.split(' ', Qt::SkipEmptyParts)) {
            double w = fonts.textWidth(word, font);
            if (!line.isEmpty() && lineWidth + space + w <= width + 1e-6) {
                line += ' ' + word;
                lineWidth += space + w;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            line.clear();
            lineWidth = 0;
            QString rest = word;
            while (w > width && rest.size() > 1) { // cut a word wider than the line
                qsizetype n = 1;
                while (n < rest.size() && fonts.textWidth(rest.left(n + 1), font) <= width) ++n;
                lines << rest.left(n);
                rest = rest.mid(n);
                w = fonts.textWidth(rest, font);
            }
            line = rest;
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

} // namespace report
