/*
 * Stores each page a production hands over, with the outline and the document's fonts and
 * pictures, and searches the stored texts. begin empties the cache and forgets an earlier cancel,
 * pages and outline entries then arrive in turn, and end marks it finished. Each signal goes out
 * after the state it reports is in place, so a receiver called at once can read the new page or
 * the finished flag.
 */
#include "report/PageCache.h"

#include <algorithm>
#include <cmath>

namespace report {

void PageCache::begin(const Document& document)
{
    clear();
    m_document = document;
}

void PageCache::page(const Page& page, const Document& document)
{
    m_document = document; // fonts and pictures met so far
    m_pages.push_back(page);
    m_pages.back().texts.shrink_to_fit();
    emit pageAdded(int(m_pages.size()));
}

void PageCache::end()
{
    m_finished = true;
    emit finishedProduction(int(m_pages.size()));
}

void PageCache::outline(int level, const QString& text, int page)
{
    m_outline.push_back({level, text, page});
}

std::vector<int> PageCache::findText(const QString& words) const
{
    std::vector<int> found;
    if (words.trimmed().isEmpty()) return found;
    for (const Page& p : m_pages)
        for (const TextOp& t : p.textOps)
            if (p.text(t).contains(words, Qt::CaseInsensitive)) {
                found.push_back(p.number);
                // One match is enough: a page is listed once.
                break;
            }
    return found;
}

std::vector<int> PageCache::matchesOn(int pageIndex, const QString& words) const
{
    std::vector<int> found;
    if (words.trimmed().isEmpty() || pageIndex < 0 || pageIndex >= pageCount()) return found;
    const Page& p = m_pages[size_t(pageIndex)];
    for (size_t i = 0; i < p.textOps.size(); ++i)
        if (p.text(p.textOps[i]).contains(words, Qt::CaseInsensitive)) found.push_back(int(i));
    // Texts whose tops differ by 0.6 mm or less compare left to right: 50.0 and 50.4 count as one
    // line.
    std::stable_sort(found.begin(), found.end(), [&p](int a, int b) {
        const TextOp &x = p.textOps[size_t(a)], &y = p.textOps[size_t(b)];
        if (std::abs(x.y - y.y) > 0.6f) return x.y < y.y; // another line
        return x.x < y.x;
    });
    return found;
}

void PageCache::clear()
{
    m_pages.clear();
    m_outline.clear();
    m_finished = false;
    m_cancelled = false;
}

size_t PageCache::memoryBytes() const
{
    size_t bytes = 0;
    for (const Page& p : m_pages) bytes += p.memoryBytes();
    return bytes;
}

} // namespace report
