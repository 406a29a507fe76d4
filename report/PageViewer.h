#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

namespace report {

class PageCache;

// Shows the produced pages one at a time, zoomed to the page width, the whole page or a
// percentage, with 30 pixels of dead space around the page. It reads the page cache while the
// production is still filling it.
class PageViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit PageViewer(QWidget* parent = nullptr);

    void setCache(PageCache* cache);
    PageCache* cache() const { return m_cache; }

    int absolutePageNo() const { return m_page; } // from 1; 0 when there is none
    int pageCount() const;
    void gotoPage(int page); // clamped to the pages there are
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(m_page - 1); }
    void nextPage() { gotoPage(m_page + 1); }
    void lastPage() { gotoPage(pageCount()); }

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    int zoomPercentage() const;
    void setZoomSetting(ZoomSetting setting);
    void setZoomPercentage(int percent);

    QString status() const { return m_status; }
    void setStatus(const QString& status);
    // The status texts, in the language of the window that shows the viewer: the page of the
    // count (%1, %2), no pages, and pages produced so far (%1). Unset: the bare numbers.
    struct StatusTexts
    {
        QString pageOfCount = "%1/%2";
        QString noPages = "0";
        QString producing = "%1...";
    };
    void setStatusTexts(const StatusTexts& texts) { m_texts = texts; }
    // Words to mark on the pages (empty: none).
    void setHighlight(const QString& words);
    // The match shown now: a text of the current page (its index among the page's texts),
    // marked apart and scrolled into view; -1 none.
    void setCurrentMatch(int textIndex);
    int currentMatch() const { return m_match; }

    // A screen down (or up), and at the page's end (or top) the next page from its top (or the
    // page before from its end): Page Down, Page Up and the wheel, wherever the focus is.
    void scrollOrTurn(int screens);

    static constexpr int deadSpace = 30;

signals:
    void pageChanged();
    void statusChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    double pixelsPerMm() const;
    QRectF paperRect() const; // where the page stands in the viewport
    void updateScrollBars();
    void pagesAdded(int count);

    QPointer<PageCache> m_cache;
    int m_page = 0;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percent = 100;
    QString m_status;
    StatusTexts m_texts;
    QString m_highlight;
    int m_match = -1;
    int m_wheel = 0; // eighths of a degree turned past the page's end, towards the next page
};

} // namespace report
