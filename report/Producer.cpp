#include "report/Producer.h"

#include "report/Device.h"
#include "report/Format.h"
#include "report/Report.h"
#include "report/TextLayout.h"

#include <QHash>
#include <map>

namespace report {

namespace {

// A text whose value is known only where the band is placed: a sum, a page number, or a
// repeated value that prints only at the top of a page.
struct Slot
{
    enum class What { CalcValue, PageNumber, PageCount, PageDescription, RepeatedText };
    explicit Slot(What w, const Calc* c = nullptr) : what(w), calc(c) {}
    What what;
    const Calc* calc = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
    uint16_t font = 0;
    Align align = Align::Left;
    QString format;
    bool blankWhenZero = false;
    QString text;
};

// A band laid out and waiting to be placed on a page: its operations from the band's top, its
// height, and what placing it means for the sums and the groups.
struct Laid
{
    Band::Kind kind = Band::Kind::Detail;
    Page ops;
    std::vector<Slot> deferred;
    double height = 0;
    int record = -1;
    std::vector<std::pair<Calc*, double>> contributions;
    Group* starts = nullptr;
    Group* ends = nullptr;
    Page reprint; // what prints again at the top of the next page when the band continues there
};

QString valueText(const db::Value& v, const QString& format, bool blankWhenZero)
{
    switch (v.type()) {
    case db::Value::Type::Null:
        return QString();
    case db::Value::Type::Number: {
        double d = v.toDouble();
        if (blankWhenZero && (d == 0 || (!format.isEmpty() && formatNumber(d, format) == formatNumber(0, format))))
            return QString();
        return format.isEmpty() ? plainNumber(d) : formatNumber(d, format);
    }
    case db::Value::Type::Date: {
        QDateTime d = v.toDateTime();
        if (!format.isEmpty()) return formatDate(d, format);
        return formatDate(d, d.time() == QTime(0, 0) ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss");
    }
    default:
        return v.toString();
    }
}

class Run
{
public:
    Run(Report& report, Document& document, Device* device, int totalPages, const QDateTime& printTime)
        : r(report), doc(document), device(device), totalPages(totalPages), printTime(printTime)
    {
        for (Band* b : r.bands())
            for (const auto& e : b->elements()) {
                if (e->kind == Element::Kind::Calc) calcs.push_back(static_cast<Calc*>(e.get()));
                if (e->kind == Element::Kind::Region)
                    for (Element* child : static_cast<Region*>(e.get())->children) regionOf[child] = static_cast<Region*>(e.get());
            }
        const size_t n = r.groups().size();
        keys.resize(n);
        active.assign(n, false);
        headerPlaced.assign(n, false);
        headerCopy.resize(n);
    }

    std::function<void(int)> progress;

    int execute()
    {
        if (r.beforePrint) r.beforePrint();
        for (Calc* c : calcs) c->value = 0;
        Pipeline* pipe = r.pipeline;
        startPage();
        const int n = int(r.groups().size());
        if (pipe && !pipe->isEmpty()) {
            pipe->first();
            for (int g = 0; g < n; ++g) startGroup(g);
            while (!stopped()) {
                const int record = pipe->position();
                send(layoutDetail(record));
                pipe->moveTo(record); // a handler may have moved the cursor
                pipe->next();
                int level = n;
                if (pipe->eof()) {
                    level = 0;
                } else {
                    for (int g = 0; g < n; ++g)
                        if (!(pipe->value(r.groups()[size_t(g)]->field) == keys[size_t(g)])) {
                            level = g;
                            break;
                        }
                }
                if (level < n) {
                    const bool atEnd = pipe->eof();
                    const int next = pipe->position();
                    if (!atEnd) pipe->moveTo(record); // footers see the group's last record
                    for (int g = n - 1; g >= level; --g) endGroup(g);
                    if (!atEnd) pipe->moveTo(next);
                }
                if (pipe->eof()) break;
                for (int g = level; g < n; ++g) startGroup(g);
            }
            if (r.summary.beforePrint || r.summary.visible) send(layoutBand(r.summary, pipe));
        }
        flushHold();
        endPage(true);
        return pageNumber;
    }

private:
    Report& r;
    Document& doc;
    Device* device;
    const int totalPages;
    const QDateTime printTime;

    std::vector<Calc*> calcs;
    std::map<const Element*, const Region*> regionOf;
    std::vector<db::Value> keys;
    std::vector<bool> active, headerPlaced;
    std::vector<Laid> headerCopy;
    QHash<const Element*, QString> lastShown; // suppressed repeated values, per page

    Page page;
    int pageNumber = 0;
    double y = 0, bodyTop = 0;
    int lastPlaced = -1;
    bool bodyEmpty = true;          // nothing placed below the page header yet
    bool bodyEmptyOfDetails = true; // no detail band placed on the page yet

    bool holding = false;
    int holdGroup = -1;
    std::vector<Laid> pending;
    double pendingHeight = 0;

    bool stopped() const { return device && device->cancelled(); }
    double bodyBottom() const { return r.pageHeight - r.marginBottom - r.pageFooter.height; }
    double bodyCapacity() const { return bodyBottom() - bodyTop; }

    bool shown(const Element& e) const
    {
        if (!e.visible) return false;
        auto it = regionOf.find(&e);
        return it == regionOf.end() || it->second->visible;
    }

    // --- laying out ---

    Laid layoutDetail(int record)
    {
        Laid l = layoutBand(r.detail, r.pipeline);
        l.record = record;
        for (Calc* c : calcs) {
            if (c->function == Calc::Function::Count) {
                l.contributions.push_back({c, 1});
            } else {
                db::Value v = r.pipeline->value(c->field);
                if (!v.isNull()) l.contributions.push_back({c, v.toDouble()});
            }
        }
        return l;
    }

    void addText(Page& p, const Element& e, double y0, double x, double w, double h, const QString& text)
    {
        if (text.isEmpty()) return;
        p.addText(float(r.marginLeft + x), float(y0), float(w), float(h), text, doc.fontId(e.font), uint8_t(e.align));
    }

    Laid layoutBand(Band& band, Pipeline* pipe)
    {
        if (band.beforePrint) band.beforePrint();
        Laid out;
        out.kind = band.kind;
        if (!band.visible) {
            if (band.afterPrint) band.afterPrint();
            return out;
        }
        FontLibrary& fonts = FontLibrary::instance();
        double bottom = 0;
        std::map<const Element*, double> grown; // stretching elements: their laid-out height
        for (const auto& owned : band.elements()) {
            const Element& e = *owned;
            if (!shown(e)) continue;
            double top = e.top;
            double height = e.height;
            switch (e.kind) {
            case Element::Kind::Label: {
                const auto& l = static_cast<const Label&>(e);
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
                    if (l.align == Align::Right) x = l.left + l.width - w;
                    else if (l.align == Align::Center) x = l.left + (l.width - w) / 2;
                }
                addText(out.ops, e, top, x, w, l.height, l.caption);
                break;
            }
            case Element::Kind::DataText: {
                const auto& t = static_cast<const DataText&>(e);
                QString text = pipe ? valueText(pipe->value(t.field), t.format, t.blankWhenZero) : QString();
                text = clipText(text, t.font, t.width, t.align);
                if (t.suppressRepeated) {
                    auto last = lastShown.constFind(&e);
                    if (last != lastShown.constEnd() && *last == text) {
                        Slot s(Slot::What::RepeatedText);
                        s.x = float(r.marginLeft + t.left), s.y = float(top), s.width = float(t.width);
                        s.height = float(t.height), s.font = doc.fontId(t.font), s.align = t.align, s.text = text;
                        out.deferred.push_back(s);
                        break;
                    }
                    lastShown.insert(&e, text);
                }
                addText(out.ops, e, top, t.left, t.width, t.height, text);
                if (t.reprintOnOverflow) addText(out.reprint, e, 0, t.left, t.width, t.height, text);
                break;
            }
            case Element::Kind::Memo: {
                const auto& m = static_cast<const Memo&>(e);
                QString text = m.field.isEmpty() ? m.lines.join('\n') : (pipe ? pipe->value(m.field).toString() : QString());
                const QStringList lines = wrapText(text, m.font, m.width);
                const double lh = fonts.lineHeight(m.font);
                for (int i = 0; i < lines.size(); ++i) addText(out.ops, e, top + i * lh, m.left, m.width, lh, lines[i]);
                if (m.stretch) height = std::max(m.height, lines.size() * lh);
                grown[&e] = height;
                break;
            }
            case Element::Kind::Calc: {
                const auto& c = static_cast<const Calc&>(e);
                Slot s(Slot::What::CalcValue, &c);
                s.x = float(r.marginLeft + c.left), s.y = float(top), s.width = float(c.width), s.height = float(c.height);
                s.font = doc.fontId(c.font), s.align = c.align, s.format = c.format, s.blankWhenZero = c.blankWhenZero;
                out.deferred.push_back(s);
                break;
            }
            case Element::Kind::SystemVariable: {
                const auto& v = static_cast<const SystemVariable&>(e);
                if (v.variable == SystemVariable::Variable::PrintDateTime) {
                    addText(out.ops, e, top, v.left, v.width, v.height,
                            formatDate(printTime, v.format.isEmpty() ? "dd/mm/yyyy hh:nn" : v.format));
                    break;
                }
                Slot s(v.variable == SystemVariable::Variable::PageNumber  ? Slot::What::PageNumber
                       : v.variable == SystemVariable::Variable::PageCount ? Slot::What::PageCount
                                                                           : Slot::What::PageDescription);
                s.x = float(r.marginLeft + v.left), s.y = float(top), s.width = float(v.width), s.height = float(v.height);
                s.font = doc.fontId(v.font), s.align = v.align, s.format = v.format;
                out.deferred.push_back(s);
                break;
            }
            case Element::Kind::Picture: {
                const auto& p = static_cast<const Picture&>(e);
                if (p.image.isNull()) break;
                double w = p.width, h = p.height, x = p.left, y0 = top;
                if (!p.stretch || p.keepAspect) {
                    double iw = p.image.width(), ih = p.image.height();
                    double scale = p.stretch ? std::min(w / iw, h / ih) : 25.4 / 96.0;
                    double sw = iw * scale, sh = ih * scale;
                    if (p.center) x += (w - sw) / 2, y0 += (h - sh) / 2;
                    w = sw, h = sh;
                }
                out.ops.addImage({float(r.marginLeft + x), float(y0), float(w), float(h), doc.imageId(p.image)});
                break;
            }
            case Element::Kind::Line: {
                const auto& l = static_cast<const Line&>(e);
                const float x = float(r.marginLeft + l.left);
                if (l.vertical) out.ops.addLine({x, float(top), x, float(top + l.height), float(l.weight), l.color.rgba()});
                else out.ops.addLine({x, float(top), x + float(l.width), float(top), float(l.weight), l.color.rgba()});
                height = 0;
                break;
            }
            case Element::Kind::Shape: {
                const auto& s = static_cast<const Shape&>(e);
                out.ops.addRect({float(r.marginLeft + s.left), float(top), float(s.width), float(s.height),
                                 s.fill.rgba(), float(s.border)});
                break;
            }
            case Element::Kind::CheckBox: {
                const auto& c = static_cast<const CheckBox&>(e);
                out.ops.addCheck({float(r.marginLeft + c.left), float(top), float(c.width), float(c.height), c.checked});
                break;
            }
            case Element::Kind::Region:
                height = 0; // a borderless container: its elements print themselves
                break;
            case Element::Kind::SubReport: {
                const auto& s = static_cast<const SubReport&>(e);
                if (s.shiftBelow && grown.count(s.shiftBelow))
                    top = std::max(top, s.shiftBelow->top + grown[s.shiftBelow]);
                height = layoutChild(*s.child, out, top);
                break;
            }
            }
            bottom = std::max(bottom, top + height);
        }
        out.height = band.dynamicHeight ? bottom : std::max(band.height, bottom);
        if (band.afterPrint) band.afterPrint();
        return out;
    }

    // The child report's detail bands, one under the other from `top`; returns their height.
    double layoutChild(Report& child, Laid& parent, double top)
    {
        Pipeline* pipe = child.pipeline;
        if (!pipe || pipe->isEmpty()) return 0;
        double height = 0;
        for (pipe->first(); !pipe->eof(); pipe->next()) {
            const int record = pipe->position();
            Laid row = layoutBand(child.detail, pipe);
            pipe->moveTo(record);
            parent.ops.append(row.ops, float(top + height));
            height += row.height;
        }
        return height;
    }

    // --- groups ---

    void startGroup(int g)
    {
        Group& group = *r.groups()[size_t(g)];
        keys[size_t(g)] = r.pipeline->value(group.field);
        if (!holding && group.keepTogether && !bodyEmpty) {
            holding = true;
            holdGroup = g;
        }
        Laid l = layoutBand(group.header, r.pipeline);
        l.starts = &group;
        headerCopy[size_t(g)] = l;
        active[size_t(g)] = true;
        send(std::move(l));
    }

    void endGroup(int g)
    {
        Group& group = *r.groups()[size_t(g)];
        Laid l = layoutBand(group.footer, r.pipeline);
        l.ends = &group;
        active[size_t(g)] = false;
        send(std::move(l));
        if (holding && holdGroup == g) flushHold();
    }

    // --- placing ---

    void send(Laid l)
    {
        if (!holding) return place(l);
        pendingHeight += l.height;
        pending.push_back(std::move(l));
        if (y + pendingHeight <= bodyBottom()) return;
        // The group does not fit here: start it on the next page when it fits there whole.
        if (pendingHeight <= bodyCapacity()) {
            endPage();
            startPage();
        }
        holding = false;
        flushHold();
    }

    void flushHold()
    {
        holding = false;
        holdGroup = -1;
        std::vector<Laid> bands = std::move(pending);
        pending.clear();
        pendingHeight = 0;
        for (Laid& l : bands) place(l);
    }

    int groupIndex(const Group* g) const
    {
        for (size_t i = 0; i < r.groups().size(); ++i)
            if (r.groups()[i].get() == g) return int(i);
        return -1;
    }

    void place(Laid& l)
    {
        if (l.height > bodyBottom() - y + 1e-9 && !bodyEmpty && l.height <= bodyCapacity()) {
            endPage();
            startPage();
        }
        // A band taller than a page goes on in pieces.
        while (l.height > bodyBottom() - y + 1e-9 && l.height > bodyCapacity()) {
            const double room = bodyBottom() - y;
            Laid rest = splitAt(l, room);
            put(l);
            endPage();
            startPage();
            l = std::move(rest);
        }
        put(l);
    }

    // Keeps in `l` what fits in `room`; returns the rest, moved up, with the reprinted elements.
    Laid splitAt(Laid& l, double room)
    {
        Laid rest;
        rest.kind = l.kind;
        rest.record = l.record;
        double cut = room;
        for (const TextOp& t : l.ops.textOps)
            if (t.y < room && t.y + t.height > room) cut = std::min(cut, double(t.y));
        Page first, second = l.reprint;
        auto split = [&](const Page& from) {
            for (const TextOp& t : from.textOps) {
                Page& to = t.y < cut ? first : second;
                const float dy = t.y < cut ? 0 : float(-cut);
                to.addText(t.x, t.y + dy, t.width, t.height, from.text(t), t.font, t.align);
            }
            for (LineOp o : from.lines) (o.y1 < cut ? first : second).addLine(o.y1 < cut ? o : LineOp{o.x1, float(o.y1 - cut), o.x2, float(o.y2 - cut), o.weight, o.color});
            for (RectOp o : from.rects) (o.y < cut ? first : second).addRect(o.y < cut ? o : RectOp{o.x, float(o.y - cut), o.width, o.height, o.fill, o.border});
            for (ImageOp o : from.images) (o.y < cut ? first : second).addImage(o.y < cut ? o : ImageOp{o.x, float(o.y - cut), o.width, o.height, o.image});
            for (CheckOp o : from.checks) (o.y < cut ? first : second).addCheck(o.y < cut ? o : CheckOp{o.x, float(o.y - cut), o.width, o.height, o.checked});
        };
        split(l.ops);
        for (const Slot& s : l.deferred) (s.y < cut ? l : rest).deferred.push_back(s);
        l.deferred.erase(std::remove_if(l.deferred.begin(), l.deferred.end(), [&](const Slot& s) { return s.y >= cut; }), l.deferred.end());
        for (Slot& s : rest.deferred) s.y -= float(cut);
        l.ops = std::move(first);
        rest.ops = std::move(second);
        rest.height = l.height - cut;
        l.height = cut;
        rest.contributions = std::move(l.contributions); // counted with the band's end
        rest.ends = l.ends;
        l.ends = nullptr;
        return rest;
    }

    QString slotText(const Slot& s) const
    {
        switch (s.what) {
        case Slot::What::CalcValue: {
            const double v = s.calc->value;
            if (s.blankWhenZero && (v == 0 || (!s.format.isEmpty() && formatNumber(v, s.format) == formatNumber(0, s.format))))
                return QString();
            return s.format.isEmpty() ? plainNumber(v) : formatNumber(v, s.format);
        }
        case Slot::What::PageNumber:
            return s.format.isEmpty() ? QString::number(pageNumber) : formatNumber(pageNumber, s.format);
        case Slot::What::PageCount:
            return totalPages > 0 ? QString::number(totalPages) : QString("?");
        case Slot::What::PageDescription:
            return totalPages > 0 ? QString("Página %1 de %2").arg(pageNumber).arg(totalPages)
                                  : QString("Página %1").arg(pageNumber);
        case Slot::What::RepeatedText:
            return s.text;
        }
        return QString();
    }

    void put(Laid& l)
    {
        const bool detail = l.kind == Band::Kind::Detail;
        if (l.starts) {
            for (Calc* c : calcs)
                if (c->resetGroup == l.starts) c->value = 0;
        }
        for (auto& [calc, amount] : l.contributions) calc->value += amount;
        page.append(l.ops, float(y));
        for (const Slot& s : l.deferred) {
            if (s.what == Slot::What::RepeatedText && !(detail && bodyEmptyOfDetails)) continue;
            const QString text = slotText(s);
            if (!text.isEmpty())
                page.addText(s.x, float(y + s.y), s.width, s.height, text, s.font, uint8_t(s.align));
        }
        y += l.height;
        if (l.record >= 0) lastPlaced = l.record;
        if (l.starts) {
            const int g = groupIndex(l.starts);
            headerPlaced[size_t(g)] = true;
            if (device) device->outline(g, keys[size_t(g)].toString(), pageNumber);
        }
        if (l.ends) headerPlaced[size_t(groupIndex(l.ends))] = false;
        if (l.kind != Band::Kind::PageHeader && l.kind != Band::Kind::PageFooter && l.height > 0) bodyEmpty = false;
        if (detail) bodyEmptyOfDetails = false;
    }

    void startPage()
    {
        page = Page();
        page.number = ++pageNumber;
        r.pageNumber = pageNumber;
        y = r.marginTop;
        lastShown.clear();
        Laid header = layoutBand(r.pageHeader, r.pipeline);
        header.kind = Band::Kind::PageHeader;
        put(header);
        bodyTop = y;
        bodyEmpty = true;
        bodyEmptyOfDetails = true;
        // headers of the groups that go on here
        for (size_t g = 0; g < r.groups().size(); ++g) {
            if (!active[g] || !headerPlaced[g] || !r.groups()[g]->repeatHeader) continue;
            Laid copy = headerCopy[g];
            copy.starts = nullptr; // a repetition restarts no sums
            put(copy);
        }
    }

    // Ends the page with its footer, which sees the last record printed on the page, or the
    // end of the data once everything is printed.
    void endPage(bool last = false)
    {
        Pipeline* pipe = r.pipeline;
        const bool moved = !last && pipe && !pipe->isEmpty() && lastPlaced >= 0;
        const bool wasEof = pipe && pipe->eof();
        const int saved = pipe && !pipe->isEmpty() ? pipe->position() : -1;
        if (moved) pipe->moveTo(lastPlaced);
        Laid footer = layoutBand(r.pageFooter, pipe);
        if (moved) {
            pipe->moveTo(saved);
            if (wasEof) pipe->next();
        }
        footer.kind = Band::Kind::PageFooter;
        y = r.pageHeight - r.marginBottom - r.pageFooter.height;
        put(footer);
        if (device) device->page(page, doc);
        if (progress) progress(pageNumber);
    }

};

} // namespace

int Producer::produce(Report& report, Device& device)
{
    m_document = Document();
    m_document.pageWidth = report.pageWidth;
    m_document.pageHeight = report.pageHeight;
    m_document.title = report.documentName;
    const QDateTime printTime = QDateTime::currentDateTime();
    int total = 0;
    if (report.twoPass) {
        Document scratch;
        Run counting(report, scratch, nullptr, 0, printTime);
        total = counting.execute();
    }
    device.begin(m_document);
    Run output(report, m_document, &device, total, printTime);
    output.progress = progress;
    m_pageCount = output.execute();
    device.end();
    return m_pageCount;
}

} // namespace report
