#pragma once

#include "report/Device.h"
#include "report/Page.h"

#include <QObject>
#include <vector>

namespace report {

// The screen device: keeps every produced page for the viewer, which pages back and forth
// without producing anything again.
class PageCache : public QObject, public Device
{
    Q_OBJECT
public:
    void begin(const Document& document) override;
    void page(const Page& page, const Document& document) override;
    void end() override;
    void outline(int level, const QString& text, int page) override;
    bool cancelled() const override { return m_cancelled; }

    struct OutlineEntry
    {
        int level;
        QString text;
        int page;
    };
    const std::vector<OutlineEntry>& outlineEntries() const { return m_outline; }
    // Pages (from 1) whose texts contain the words, in letter case or not.
    std::vector<int> findText(const QString& words) const;
    // The texts of a page (by their index among its texts) that contain the words, in reading
    // order: line by line down the page, left to right.
    std::vector<int> matchesOn(int pageIndex, const QString& words) const;

    void cancel() { m_cancelled = true; }
    void clear();

    int pageCount() const { return int(m_pages.size()); }
    const Page& page(int index) const { return m_pages[size_t(index)]; }
    const Document& document() const { return m_document; }
    bool finished() const { return m_finished; }
    size_t memoryBytes() const;

signals:
    void pageAdded(int count);
    void finishedProduction(int count);

private:
    std::vector<Page> m_pages;
    std::vector<OutlineEntry> m_outline;
    Document m_document;
    bool m_finished = false;
    bool m_cancelled = false;
};

} // namespace report
