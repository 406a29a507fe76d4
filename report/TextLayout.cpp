#include "report/TextLayout.h"

namespace report {

QStringList wrapText(const QString& text, const FontSpec& font, double width)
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

QString clipText(const QString& text, const FontSpec& font, double width, Align align)
{
    FontLibrary& fonts = FontLibrary::instance();
    if (text.isEmpty() || fonts.textWidth(text, font) <= width + 1e-6) return text;
    QString t = text;
    while (t.size() > 1 && fonts.textWidth(t, font) > width + 1e-6) {
        if (align == Align::Right) t.remove(0, 1);
        else t.chop(1);
    }
    return t;
}

} // namespace report
