#include "report/PageCache.h"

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
                break;
            }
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
