/*
 * Turns a band into drawing operations measured from the band's own top, together with the height
 * the band needs. The layout runs in one pass over the elements in their stored order, and a
 * SubReport recurses into the same code for each row of its child. Whatever depends on the page
 * the band lands on goes into a separate list of late texts. The last shown texts are shared
 * between calls and hold until newPage() clears them, so bands must be laid out in print order.
 */
#include "report/BandLayout.h"

#include "report/Format.h"
#include "report/Pipeline.h"
#include "report/Report.h"
#include "report/TextLayout.h"
#include "report/Units.h"

#include <algorithm>

namespace report {

namespace {

// Null gives an empty text, for which addText prints nothing. A zero is different: it goes through
// amountText, which is told whether to leave it blank.
QString valueText(const db::Value& v, const QString& format, bool blankWhenZero)
{
    switch (v.type()) {
    case db::Value::Type::Null:
        return QString();
    case db::Value::Type::Number:
        return amountText(v.toDouble(), format, blankWhenZero);
    case db::Value::Type::Date:
        return format.isEmpty() ? defaultDateText(v.toDateTime()) : formatDate(v.toDateTime(), format);
    default:
        return v.toString();
    }
}

} // namespace

BandLayout::BandLayout(Report& report, Document& document, const QDateTime& printTime)
    : m_report(report), m_document(document), m_printTime(printTime)
{
    // The sums and the region of each child are collected once, here, so elements added to a band
    // or region afterwards are not picked up. Only the links are stored; visibility is read at
    // each layout.
    for (Band* b : report.bands())
        for (const auto& e : b->elements()) {
            if (e->kind == Element::Kind::Calc) m_calcs.push_back(static_cast<Calc*>(e.get()));
            if (e->kind == Element::Kind::Region)
                for (Element* child : static_cast<Region*>(e.get())->children)
                    m_regionOf[child] = static_cast<Region*>(e.get());
        }
}

bool BandLayout::shown(const Element& e) const
{
    // Both flags are read at every call, so a before-print handler that hides a region takes
    // effect on the band about to be laid out.
    if (!e.visible) return false;
    auto it = m_regionOf.find(&e);
    return it == m_regionOf.end() || it->second->visible;
}

void BandLayout::addText(Page& p, const Element& e, double y, double x, double w, double h, const QString& text,
                         const FontStyle* font)
{
    // An empty text leaves no operation on the page, though its element still counts towards the
    // band's height.
    if (text.isEmpty()) return;
    p.addText(float(m_report.marginLeft + x), float(y), float(w), float(h), text,
              m_document.fontId(font ? *font : e.font), e.align);
}

// Always uses the element's own font, so it serves only texts that already fit at full size.
// Unlike addText it does not skip an empty text; the caller has to.
void BandLayout::addUtf8(Page& p, const Element& e, double y, double x, double w, double h, std::string_view utf8)
{
    p.addUtf8(float(m_report.marginLeft + x), float(y), float(w), float(h), utf8, m_document.fontId(e.font), e.align);
}

// Fills in the place and the look only. The caller adds the format or the text that the kind of
// late text needs.
LateText BandLayout::lateText(LateText::What what, const Element& e, double top, const Calc* calc)
{
    LateText s(what, calc);
    s.x = float(m_report.marginLeft + e.left), s.y = float(top), s.width = float(e.width);
    s.height = float(e.height), s.font = m_document.fontId(e.font), s.align = e.align;
    return s;
}

LaidBand BandLayout::layoutDetail(int record)
{
    Pipeline* pipe = m_report.pipeline;
    // The layout comes first, so the band's handlers have run before the sums read their fields. A
    // band hidden by its handler still gets its contributions.
    LaidBand l = layout(m_report.detail, pipe);
    l.record = record;
    // The list is a member so that its memory is reused from record to record. It points at the
    // field names inside the Calc elements and is emptied before each use.
    std::vector<std::pair<const QString*, std::optional<double>>>& read = m_calcFields;
    read.clear();
    for (Calc* c : m_calcs) {
        // A count adds 1 for the record without reading its field, so a null there counts too.
        if (c->function == Calc::Function::Count) {
            l.contributions.push_back({c, 1});
            continue;
        }
        // Names are compared by their text, not by address: a group sum and a page sum over the
        // same field cause one read and two contributions.
        auto known = std::find_if(read.begin(), read.end(), [&](const auto& r) { return *r.first == c->field; });
        if (known == read.end()) {
            const db::Value v = pipe->value(c->field);
            // A null is remembered as well, so that it is not read again; it then contributes
            // nothing, where a zero would contribute 0.
            known = read.insert(read.end(), {&c->field, v.isNull() ? std::nullopt : std::optional(v.toDouble())});
        }
        if (known->second) l.contributions.push_back({c, *known->second});
    }
    return l;
}

LaidBand BandLayout::layout(Band& band, Pipeline* pipe)
{
    // Must run before visibility is tested and any element is measured, since the handler may hide
    // the band or change its captions and positions.
    if (band.beforePrint) band.beforePrint();
    LaidBand out;
    out.kind = band.kind;
    if (!band.visible) {
        // The after-print handler runs for a hidden band too, so each before-print call has its
        // counterpart.
        if (band.afterPrint) band.afterPrint();
        return out;
    }
    FontLibrary& fonts = FontLibrary::instance();
    double bottom = 0;
    std::map<const Element*, double> grown; // stretching elements: their laid-out height
    for (const auto& owned : band.elements()) {
        const Element& e = *owned;
        // A hidden element is skipped entirely and does not hold the band open. An element that
        // merely prints nothing leaves the switch below and still counts with its height.
        if (!shown(e)) continue;
        double top = e.top;
        double height = e.height;
        switch (e.kind) {
        case Element::Kind::Label: {
            const auto& l = static_cast<const Label&>(e);
            // Word wrap wins over autoSize: a wrapped label keeps its set width and grows
            // downwards. Three lines of 4.5 mm in a label 4 mm high give a height of 13.5.
            if (l.wordWrap) {
                const QStringList lines = wrapText(l.caption, l.font, l.width);
                const double lh = fonts.lineHeight(l.font);
                for (int i = 0; i < lines.size(); ++i) addText(out.ops, e, top + i * lh, l.left, l.width, lh, lines[i]);
                height = std::max(height, lines.size() * lh);
                break;
            }
            double x = l.left, w = l.width;
            if (l.autoSize) {
                w = fonts.textWidth(l.caption, l.font);
                x = alignedLeft(l.align, l.left, l.width, w);
            }
            addText(out.ops, e, top, x, w, l.height, l.caption);
            break;
        }
        case Element::Kind::DataText: {
            const auto& t = static_cast<const DataText&>(e);
            std::optional<std::string_view> ascii;
            // Without a pipeline the value is null and the text empty. A field with suppressed
            // repeats takes the plain value, because its text must be kept for comparison with the
            // next row's.
            const db::Value v = !pipe                ? db::Value()
                                : t.suppressRepeated ? pipe->value(t.field)
                                                     : pipe->valueOrAscii(t.field, ascii);
            if (ascii) {
                // a text that fits is printed as the rows hold it, at its size
                if (ascii->empty()) break;
                // The small tolerance keeps a text that fills the width exactly from being treated
                // as too wide through rounding in the summed advances. A wider one falls through
                // to the general path, where it can be shrunk or clipped.
                if (FontLibrary::textWidth(*ascii, fonts.face(t.font), t.font.size) <= t.width + 1e-6) {
                    addUtf8(out.ops, e, top, t.left, t.width, t.height, *ascii);
                    if (t.reprintOnOverflow) addUtf8(out.reprint, e, 0, t.left, t.width, t.height, *ascii);
                    break;
                }
            }
            QString text = ascii ? QString::fromLatin1(ascii->data(), qsizetype(ascii->size()))
                                 : valueText(v, t.format, t.blankWhenZero);
            // Shrinking comes before clipping, so characters are cut only if the text is still too
            // wide at the smallest size allowed.
            const FontStyle font = t.shrinkToFit > 0 ? fittedFont(text, t.font, t.width, t.shrinkToFit) : t.font;
            text = clipText(text, font, t.width, t.align);
            if (t.suppressRepeated) {
                auto last = m_lastShown.constFind(&e);
                // A repeated value is not drawn but travels as a late text with its wording, so it
                // is still at hand when the band is placed.
                if (last != m_lastShown.constEnd() && *last == text) {
                    LateText s = lateText(LateText::What::RepeatedText, e, top);
                    s.text = text;
                    out.late.push_back(s);
                    break;
                }
                // Empty texts are remembered too: the values A, null, A print A twice, because the
                // null in between ends the repetition.
                m_lastShown.insert(&e, text);
            }
            // a text printed smaller keeps the line's baseline
            const double lower = font.size == t.font.size ? 0 : fonts.ascent(t.font) - fonts.ascent(font);
            // With ascents of 4 mm at full size and 3 mm when shrunk, the text starts 1 mm lower
            // and its box is 1 mm shorter, so the bottom edge stays put.
            addText(out.ops, e, top + lower, t.left, t.width, t.height - lower, text, &font);
            // The copy leaves out the element's top, since it is meant for the start of the piece
            // that continues on the next page.
            if (t.reprintOnOverflow) addText(out.reprint, e, lower, t.left, t.width, t.height - lower, text, &font);
            break;
        }
        case Element::Kind::Memo: {
            const auto& m = static_cast<const Memo&>(e);
            QString text =
                m.field.isEmpty() ? m.lines.join('\n') : (pipe ? pipe->value(m.field).toString() : QString());
            const QStringList lines = wrapText(text, m.font, m.width);
            const double lh = fonts.lineHeight(m.font);
            for (int i = 0; i < lines.size(); ++i) addText(out.ops, e, top + i * lh, m.left, m.width, lh, lines[i]);
            if (m.stretch) height = std::max(m.height, lines.size() * lh);
            // Recorded for a SubReport that has to move below this memo. The memo must therefore
            // come before it in the band's element order.
            grown[&e] = height;
            break;
        }
        case Element::Kind::Calc: {
            const auto& c = static_cast<const Calc&>(e);
            // The running value is not read here; the late text carries the Calc itself, so the
            // figure can be taken when the band is placed.
            LateText s = lateText(LateText::What::CalcValue, e, top, &c);
            s.format = c.format, s.blankWhenZero = c.blankWhenZero;
            out.late.push_back(s);
            break;
        }
        case Element::Kind::SystemVariable: {
            const auto& v = static_cast<const SystemVariable&>(e);
            if (v.variable == SystemVariable::Variable::PrintDateTime) {
                // The time was fixed at construction, so all pages show the same moment however
                // long the production takes.
                addText(out.ops, e, top, v.left, v.width, v.height,
                        formatDate(m_printTime, v.format.isEmpty() ? "dd/mm/yyyy hh:nn" : v.format));
                break;
            }
            LateText s = lateText(v.variable == SystemVariable::Variable::PageNumber  ? LateText::What::PageNumber
                                  : v.variable == SystemVariable::Variable::PageCount ? LateText::What::PageCount
                                                                                      : LateText::What::PageDescription,
                                  e, top);
            s.format = v.format;
            out.late.push_back(s);
            break;
        }
        case Element::Kind::Picture: {
            const auto& p = static_cast<const Picture&>(e);
            // This also guards the divisions below, as a null image has no width or height. The
            // element's space stays reserved.
            if (p.image.isNull()) break;
            double w = p.width, h = p.height, x = p.left, y0 = top;
            if (!p.stretch || p.keepAspect) {
                double iw = p.image.width(), ih = p.image.height();
                // unstretched, a picture shows its pixels at screen size
                double scale = p.stretch ? std::min(w / iw, h / ih) : mmFromPixels(1);
                double sw = iw * scale, sh = ih * scale;
                if (p.center) x += (w - sw) / 2, y0 += (h - sh) / 2;
                w = sw, h = sh;
            }
            out.ops.addImage(
                {float(m_report.marginLeft + x), float(y0), float(w), float(h), m_document.imageId(p.image)});
            break;
        }
        case Element::Kind::Line: {
            const auto& l = static_cast<const Line&>(e);
            const float x = float(m_report.marginLeft + l.left);
            if (l.vertical) out.ops.addLine({x, float(top), x, float(top + l.height), float(l.weight), l.color.rgba()});
            else out.ops.addLine({x, float(top), x + float(l.width), float(top), float(l.weight), l.color.rgba()});
            // A line adds only its top to the band's height, so a long vertical one does not
            // stretch the band.
            height = 0;
            break;
        }
        case Element::Kind::Shape: {
            const auto& s = static_cast<const Shape&>(e);
            out.ops.addRect({float(m_report.marginLeft + s.left), float(top), float(s.width), float(s.height),
                             s.fill.rgba(), float(s.border)});
            break;
        }
        case Element::Kind::CheckBox: {
            const auto& c = static_cast<const CheckBox&>(e);
            out.ops.addCheck(
                {float(m_report.marginLeft + c.left), float(top), float(c.width), float(c.height), c.checked});
            break;
        }
        case Element::Kind::Region:
            height = 0; // a borderless container: its elements print themselves
            break;
        case Element::Kind::SubReport: {
            const auto& s = static_cast<const SubReport&>(e);
            // A memo at 5 that grew to 12 mm ends at 17, so a SubReport designed at 10 starts at
            // 17. The count() test matters: a hidden memo has no entry, and the SubReport then
            // keeps its own top.
            if (s.shiftBelow && grown.count(s.shiftBelow)) top = std::max(top, s.shiftBelow->top + grown[s.shiftBelow]);
            // The rows produced replace the designed height, so an empty child takes no space of
            // its own.
            height = layoutChild(*s.child, out, top);
            break;
        }
        }
        bottom = std::max(bottom, top + height);
    }
    // With a band height of 10 and content ending at 6, a dynamic band is 6 high and a fixed one
    // 10. Content ending at 14 makes both 14.
    out.height = band.dynamicHeight ? bottom : std::max(band.height, bottom);
    if (band.afterPrint) band.afterPrint();
    return out;
}

// The child report's detail bands, one under the other from `top`; returns their height.
double BandLayout::layoutChild(Report& child, LaidBand& parent, double top)
{
    Pipeline* pipe = child.pipeline;
    if (!pipe || pipe->isEmpty()) return 0;
    double height = 0;
    // Starts from the child's first row every time, so the child is printed in full for each
    // parent band that holds it.
    for (pipe->first(); !pipe->eof(); pipe->next()) {
        const int record = pipe->position();
        LaidBand row = layout(child.detail, pipe);
        // Laying out the row runs handlers that may move the pipeline. Going back to the
        // remembered row makes next() continue from the one just laid out.
        pipe->moveTo(record);
        // The row was laid out from 0, so it is shifted below the rows before it. Sideways nothing
        // changes: the left margin is already in its positions.
        parent.ops.append(row.ops, float(top + height));
        height += row.height;
    }
    return height;
}

} // namespace report
