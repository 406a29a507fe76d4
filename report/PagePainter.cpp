/*
 * Paints a page's operations in millimetres, kind by kind, so that later kinds cover earlier ones
 * and texts come out on top. FontLibrary supplies the widths and ascents that place a text, while
 * Qt only draws the glyphs. The painter's state is saved first and restored at the end, so pens,
 * fonts and hints do not leak to the caller.
 */
#include "report/PagePainter.h"
#include "report/Units.h"

#include "report/Page.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>

namespace report {

namespace {

QString familyFor(const FontStyle& style)
{
    // Kept by file, so a file is registered with Qt once; the fallback family is remembered too,
    // and a file that failed is not tried again.
    static QHash<QString, QString> families;
    const QString file = FontLibrary::instance().facePath(style);
    auto it = families.constFind(file);
    if (it != families.constEnd()) return *it;
    int id = QFontDatabase::addApplicationFont(file);
    QString family = id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString("Liberation Sans");
    families.insert(file, family);
    return family;
}

QFont qtFont(const FontStyle& style, const QPaintDevice* device)
{
    QFont f(familyFor(style));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    // the painter works in millimetres: a point size that comes out at the right millimetres
    const double dpi = device ? device->logicalDpiY() : pixelsPerInch;
    // Qt multiplies points by dpi / 72 to get its units, here millimetres: 10 points are 3.53 mm,
    // so at 96 dpi 2.65 points are asked for, which Qt turns back into 3.53.
    f.setPointSizeF(mmFromPoints(style.size) * pointsPerInch / dpi);
    return f;
}

} // namespace

void paintPage(QPainter& painter, const Page& page, const Document& document)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const RectOp& r : page.rects) {
        QRectF rect(r.x, r.y, r.width, r.height);
        if ((r.fill >> 24) != 0) painter.fillRect(rect, QColor::fromRgba(r.fill));
        if (r.border > 0) {
            painter.setPen(QPen(Qt::black, mmFromPoints(r.border)));
            painter.drawRect(rect);
        }
    }
    for (const ImageOp& i : page.images)
        painter.drawImage(QRectF(i.x, i.y, i.width, i.height), document.image(i.image));
    for (const LineOp& l : page.lines) {
        // The lower limit matters because Qt draws a pen of width 0 one device pixel wide at any
        // scale.
        painter.setPen(QPen(QColor::fromRgba(l.color), std::max(0.05, mmFromPoints(l.weight))));
        painter.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    }
    painter.setPen(QPen(Qt::black, 0.18));
    for (const CheckOp& c : page.checks) {
        const double side = std::min(c.width, c.height);
        painter.drawRect(QRectF(c.x, c.y, side, side));
        if (c.checked) {
            painter.drawLine(QPointF(c.x, c.y), QPointF(c.x + side, c.y + side));
            painter.drawLine(QPointF(c.x + side, c.y), QPointF(c.x, c.y + side));
        }
    }
    FontLibrary& fonts = FontLibrary::instance();
    int current = -1;
    for (const TextOp& t : page.textOps) {
        const FontStyle& style = document.font(t.font);
        // Font and pen change only with the font number; -1 matches none, so the first text sets
        // both.
        if (t.font != current) {
            painter.setFont(qtFont(style, painter.device()));
            painter.setPen(style.color);
            current = t.font;
        }
        const QString text = page.text(t);
        double x = t.x;
        if (t.align != Align::Left) x = alignedLeft(t.align, t.x, t.width, fonts.textWidth(text, style));
        // drawText wants the baseline while t.y is the top of the box, hence the ascent.
        painter.drawText(QPointF(x, t.y + fonts.ascent(style)), text);
    }
    painter.restore();
}

} // namespace report
