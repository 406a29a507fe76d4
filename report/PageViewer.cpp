/*
 * Shows one page of a cache in a scrollable view and follows the production while pages still
 * arrive. m_page counts from 1, and 0 means there is no page yet, so the cache is read at m_page -
 * 1. pixelsPerMm turns the zoom setting into the scale that the scroll bars, paperRect and
 * painting share, so whatever changes the zoom must refresh the scroll bars and repaint. Keys and
 * wheel scroll within the page first and turn it only at its end.
 */
#include "report/PageViewer.h"
#include "report/Units.h"

#include "report/PageCache.h"
#include "report/PagePainter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace report {

PageViewer::PageViewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

void PageViewer::setCache(PageCache* cache)
{
    // Without this the former cache would go on moving the page and the status of this viewer.
    if (m_cache) disconnect(m_cache, nullptr, this, nullptr);
    m_cache = cache;
    m_page = 0;
    if (cache) {
        connect(cache, &PageCache::pageAdded, this, &PageViewer::pagesAdded);
        connect(cache, &PageCache::finishedProduction, this, [this](int count) {
            setStatus(count == 0 ? m_texts.noPages : m_texts.pageOfCount.arg(m_page).arg(count));
        });
        if (cache->pageCount() > 0) gotoPage(1);
    }
    updateScrollBars();
    viewport()->update();
}

int PageViewer::pageCount() const
{
    return m_cache ? m_cache->pageCount() : 0;
}

void PageViewer::pagesAdded(int count)
{
    // Only the first page to arrive is shown by itself; later ones change the status and leave the
    // reader where they are.
    if (m_page == 0) gotoPage(1);
    setStatus(m_texts.producing.arg(count));
}

void PageViewer::gotoPage(int page)
{
    const int count = pageCount();
    if (count == 0) return;
    page = std::clamp(page, 1, count);
    if (page != m_page) {
        m_page = page;
        // A match is an index into the texts of one page, so it means nothing on another.
        m_match = -1;
        updateScrollBars();
        viewport()->update();
        // During production the status keeps counting pages; the finishedProduction handler writes
        // the page number once it is over.
        if (m_cache && m_cache->finished()) setStatus(m_texts.pageOfCount.arg(m_page).arg(count));
    }
    // Sent even when the page stays the same, as after a request beyond the last page.
    emit pageChanged();
}

int PageViewer::zoomPercentage() const
{
    // The present scale against the natural one: at 96 dpi a millimetre is 3.78 pixels, so a page
    // fitted to the width at 5.67 pixels per millimetre reads as 150.
    return int(std::lround(pixelsPerMm() / (logicalDpiX() / mmFromInches(1)) * 100));
}

void PageViewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
}

void PageViewer::setZoomPercentage(int percent)
{
    m_percent = std::max(5, percent);
    m_zoomSetting = ZoomSetting::Percentage;
    updateScrollBars();
    viewport()->update();
}

void PageViewer::setStatus(const QString& status)
{
    if (status == m_status) return;
    m_status = status;
    emit statusChanged();
}

void PageViewer::setHighlight(const QString& words)
{
    m_highlight = words;
    viewport()->update();
}

void PageViewer::setCurrentMatch(int textIndex)
{
    m_match = textIndex;
    viewport()->update();
    // An index outside the page's texts, such as -1, only takes the mark away and scrolls nothing.
    if (!m_cache || m_page < 1 || textIndex < 0 || textIndex >= int(m_cache->page(m_page - 1).textOps.size())) return;
    // the match's box on the screen, with some room around it, inside the viewport
    const TextOp& t = m_cache->page(m_page - 1).textOps[size_t(textIndex)];
    const double scale = pixelsPerMm();
    const QRectF paper = paperRect();
    const QRectF box(paper.left() + t.x * scale, paper.top() + t.y * scale, t.width * scale, t.height * scale);
    const int margin = viewport()->height() / 4;
    QScrollBar* v = verticalScrollBar();
    // The view moves only when the box leaves the middle half. In a view 800 pixels high, a box
    // between 200 and 600 stays put; one centred at 700 scrolls down by 300, which brings its
    // centre to 400.
    if (box.top() < margin || box.bottom() > viewport()->height() - margin)
        v->setValue(v->value() + int(box.center().y()) - viewport()->height() / 2);
    // the text's start in sight, a little in from the left (a text box may be wider than the view)
    QScrollBar* h = horizontalScrollBar();
    if (box.left() < 0 || box.left() > viewport()->width() - 4 * deadSpace)
        h->setValue(h->value() + int(box.left()) - deadSpace);
    viewport()->update();
}

void PageViewer::scrollOrTurn(int screens)
{
    QScrollBar* v = verticalScrollBar();
    // The single step is a tenth of the view rounded down, so a view 805 pixels high moves by 800
    // and keeps 5 pixels of what was there.
    const int step = 10 * v->singleStep();
    if (screens > 0) {
        // setValue stops at the end of the range, so a last short step shows the foot of the page
        // and only the next call turns it.
        if (v->value() < v->maximum()) return v->setValue(v->value() + screens * step);
        if (m_page >= pageCount()) return;
        nextPage();
        v->setValue(0);
    } else if (screens < 0) {
        if (v->value() > 0) return v->setValue(v->value() + screens * step);
        if (m_page <= 1) return;
        priorPage();
        // Going back lands at the foot of the prior page, so reading upwards continues without a
        // jump. This must follow priorPage, which may change the range.
        v->setValue(v->maximum());
    }
}

void PageViewer::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        return scrollOrTurn(1);
    case Qt::Key_PageUp:
        return scrollOrTurn(-1);
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) return firstPage();
        return verticalScrollBar()->setValue(0);
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) return lastPage();
        return verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    default:
        return QAbstractScrollArea::keyPressEvent(e);
    }
}

void PageViewer::wheelEvent(QWheelEvent* e)
{
    QScrollBar* v = verticalScrollBar();
    const int delta = e->angleDelta().y();
    const bool atEnd = delta < 0 ? v->value() >= v->maximum() : v->value() <= 0;
    // Ordinary scrolling, and the wheel with Ctrl, go to the base class and drop what had
    // gathered, so a turn needs a fresh push at the end.
    if (delta == 0 || !atEnd || (e->modifiers() & Qt::ControlModifier)) {
        m_wheel = 0;
        return QAbstractScrollArea::wheelEvent(e);
    }
    // one notch more past the end turns the page, as Page Down does
    m_wheel += delta;
    // A mouse notch is 120 units, but touchpads send less: four events of -30 at the foot of the
    // page add up to -120 and turn it once.
    if (std::abs(m_wheel) < 120) return e->accept();
    m_wheel = 0;
    scrollOrTurn(delta < 0 ? 1 : -1);
    e->accept();
}

double PageViewer::pixelsPerMm() const
{
    const double natural = logicalDpiX() / mmFromInches(1);
    const double w = m_cache ? m_cache->document().pageWidth : 210, h = m_cache ? m_cache->document().pageHeight : 297;
    const QSize area = viewport()->size();
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth:
        // The lower limits here and below keep the scale positive when the view is narrower or
        // lower than its margins.
        return std::max(0.5, (area.width() - 2.0 * deadSpace) / w);
    case ZoomSetting::WholePage:
        return std::max(0.2, std::min((area.width() - 2.0 * deadSpace) / w, (area.height() - 2.0 * deadSpace) / h));
    case ZoomSetting::Percentage:
        break;
    }
    // At 96 dpi and 150 percent this gives 3.78 * 1.5 = 5.67 pixels per millimetre.
    return natural * m_percent / 100.0;
}

void PageViewer::updateScrollBars()
{
    const double scale = pixelsPerMm();
    const double w = m_cache ? m_cache->document().pageWidth : 210, h = m_cache ? m_cache->document().pageHeight : 297;
    // The page with deadSpace on both sides. Fitted to the width, this is no wider than the view,
    // so the horizontal range falls to 0 unless the lower limit of the scale applies.
    const int contentW = int(w * scale) + 2 * deadSpace, contentH = int(h * scale) + 2 * deadSpace;
    horizontalScrollBar()->setRange(0, std::max(0, contentW - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, contentH - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setSingleStep(20);
    // ten steps make a screen, so Page Down's ten steps show what was below
    verticalScrollBar()->setSingleStep(std::max(1, viewport()->height() / 10));
}

// Where the page lies in viewport pixels, scrolling included; the top left may be negative. Needs
// a cache, which callers check first. A page 600 pixels wide in a view of 1000 starts at 200, if
// deadSpace is not larger.
QRectF PageViewer::paperRect() const
{
    const double scale = pixelsPerMm();
    const Document& doc = m_cache->document();
    const double w = doc.pageWidth * scale, h = doc.pageHeight * scale;
    // a page narrower or shorter than the window stands in its middle
    const double x = std::max<double>(deadSpace, (viewport()->width() - w) / 2);
    const double y = std::max<double>(deadSpace, (viewport()->height() - h) / 2);
    return QRectF(x - horizontalScrollBar()->value(), y - verticalScrollBar()->value(), w, h);
}

void PageViewer::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void PageViewer::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    // The cache can be emptied for a new production while m_page still holds an old number, so the
    // upper bound is checked as well.
    if (!m_cache || m_page < 1 || m_page > m_cache->pageCount()) return;
    const double scale = pixelsPerMm();
    const Document& doc = m_cache->document();
    const QRectF paper = paperRect();
    // a page in the window colour, a thin shadow under it
    p.fillRect(paper.translated(3, 3), palette().color(QPalette::Shadow));
    p.fillRect(paper, palette().color(QPalette::Base));
    p.save();
    p.translate(paper.topLeft());
    // From here on the painter works in millimetres from the page's corner, as the text boxes and
    // paintPage expect.
    p.scale(scale, scale);
    const Page& page = m_cache->page(m_page - 1);
    // Marks are painted before the page so that its texts stay readable on top of them.
    if (!m_highlight.isEmpty()) {
        FontLibrary& fonts = FontLibrary::instance();
        for (size_t i = 0; i < page.textOps.size(); ++i) {
            const TextOp& t = page.textOps[i];
            if (!page.text(t).contains(m_highlight, Qt::CaseInsensitive)) continue;
            // A text may run wider than its box, so the mark takes the larger of the two widths.
            const QRectF box(t.x, t.y, std::max<double>(t.width, fonts.textWidth(page.text(t), doc.font(t.font))),
                             t.height);
            // the match shown now in orange, the others in yellow
            p.fillRect(box, int(i) == m_match ? QColor(255, 152, 0, 200) : QColor(255, 235, 59, 160));
        }
    }
    paintPage(p, page, doc);
    p.restore();
}

} // namespace report
