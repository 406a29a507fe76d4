/*
 * Hands a statement's rows to one caller while a second thread fetches the next blocks. The caller
 * goes through reach, which takes blocks from nextBlock until the row is covered; only then may
 * its fields be read or set, and passed frees what lies far behind. The held blocks and their row
 * numbers belong to the caller's thread, while m_ready and the end-of-reading flags are shared
 * under m_mutex. readHere is entered only when no reading thread runs, so it uses the reader and
 * the flags without the lock.
 */
#include "db/ForwardRows.h"

#include <algorithm>

namespace db {

ForwardRows::ForwardRows(std::unique_ptr<RowSource> source, int keptBehind, std::deque<Part> laterParts,
                         std::shared_ptr<void> view)
    : m_reader(std::move(source)), m_laterParts(std::move(laterParts)), m_view(std::move(view)),
      m_keptBehind(keptBehind)
{
    if (m_laterParts.empty()) m_view.reset();
}

ForwardRows::~ForwardRows()
{
    if (!m_thread.joinable()) return;
    {
        // Set under the lock, so the reading thread cannot miss it between testing its condition
        // and going to sleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_reader->abandon();
    m_changed.notify_all();
    m_thread.join();
}

bool ForwardRows::fill(RowSet& block)
{
    // A part of exactly 8,192 rows fills two blocks and answers true both times; the third call
    // answers false with an empty block.
    while (block.rowCount() < blockRows)
        if (!m_reader->readRow(block)) return false;
    return true;
}

void ForwardRows::readAhead()
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stop || m_ready.size() < blocksAhead; });
            if (m_stop) return;
        }
        auto block = std::make_unique<RowSet>(m_reader->columnCount());
        bool more = false;
        std::exception_ptr failure;
        try {
            more = fill(*block);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            // Rows read before a failure are still handed over; nextBlock throws the failure only
            // once m_ready is empty.
            if (block->rowCount() > 0) m_ready.push_back(std::move(block));
            m_failure = failure;
            // the next part begins on the caller's thread
            m_partDone = !more;
            m_partEnded = !more && !failure && !m_laterParts.empty();
            m_readAll = !more && !m_partEnded;
        }
        m_changed.notify_all();
        if (!more) return;
    }
}

std::unique_ptr<RowSet> ForwardRows::readHere()
{
    if (m_failure) std::rethrow_exception(m_failure); // every later call fails alike
    auto block = std::make_unique<RowSet>(m_reader->columnCount());
    bool more = false;
    try {
        more = !m_partDone && fill(*block); // a part's statement read to its end would start again
        while (!more && block->rowCount() == 0 && !m_laterParts.empty()) {
            // The block was sized from the part before, so every part must give the same number of
            // columns.
            m_reader = m_laterParts.front()();
            m_laterParts.pop_front();
            more = fill(*block); // the part's first step: its view of the database is its own now
            if (m_laterParts.empty()) m_view.reset();
        }
    } catch (...) {
        m_failure = std::current_exception(); // not the end of the rows: a statement read again would start over
        throw;
    }
    m_partDone = !more;
    if (more || !m_laterParts.empty()) {
        m_reader->stopReporting(); // the count of rows read is said by the caller's thread only
        if (more) m_thread = std::thread([this] { readAhead(); });
        else m_partEnded = true;
    } else {
        m_readAll = true;
    }
    if (block->rowCount() == 0) return nullptr;
    return block;
}

std::unique_ptr<RowSet> ForwardRows::nextBlock()
{
    if (!m_thread.joinable() && !m_partEnded) return readHere();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_ready.empty() || m_readAll || m_partEnded; });
    if (m_ready.empty()) {
        if (m_failure) std::rethrow_exception(m_failure); // every later call fails alike
        if (!m_partEnded) return nullptr;
        lock.unlock();
        // The old thread must be joined first: readHere may assign a new one to m_thread, and
        // assigning over a joinable std::thread ends the program.
        if (m_thread.joinable()) m_thread.join();
        m_partEnded = false;
        return readHere();
    }
    auto block = std::move(m_ready.front());
    m_ready.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return block;
}

bool ForwardRows::reach(int row)
{
    // With nothing read yet, reach(5000) takes two whole blocks of 4,096 and m_end becomes 8,192.
    // A row already let go still answers true; held tells the two apart.
    while (!m_finished && row >= m_first + heldCount()) {
        // without the thread, m_readAll is this thread's own
        std::unique_ptr<RowSet> block = !m_thread.joinable() && m_readAll ? nullptr : nextBlock();
        if (!block) {
            m_finished = true;
            break;
        }
        m_starts.push_back(m_end);
        m_end += block->rowCount();
        m_blocks.push_back(std::move(block));
    }
    return row >= 0 && row < m_end;
}

void ForwardRows::passed(int row)
{
    // With m_keptBehind at 1,000 and blocks starting at 0 and 4,096, the first goes when the
    // reader is on row 5,096. The newest block always stays, so m_starts never runs empty here.
    while (m_blocks.size() > 1 && m_starts[1] <= row - m_keptBehind) {
        if (m_hitBlock == m_blocks.front().get()) m_hitBlock = nullptr;
        m_blocks.pop_front();
        m_starts.pop_front();
        m_first = m_starts.front();
    }
}

RowSet& ForwardRows::blockOf(int row, int& at) const
{
    // Blocks are whole but for the last of each part: the block a whole-block count gives is
    // the row's, or one of the few before it.
    if (m_hitBlock && row >= m_hitStart && row < m_hitEnd) {
        at = row - m_hitStart;
        return *m_hitBlock;
    }
    // The row must be a held one. With blocks starting at 0, 4,096 and 5,000, row 5,100 gives
    // 5,100 / 4,096 = 1; the second loop steps on to block 2, where the row is at 100.
    size_t i = std::min(size_t((row - m_first) / blockRows), m_blocks.size() - 1);
    while (i > 0 && m_starts[i] > row) --i;
    while (i + 1 < m_starts.size() && m_starts[i + 1] <= row) ++i;
    at = row - m_starts[i];
    m_hitBlock = m_blocks[i].get();
    m_hitStart = m_starts[i], m_hitEnd = m_hitStart + m_hitBlock->rowCount();
    return *m_hitBlock;
}

Value ForwardRows::value(int row, int column) const
{
    int at = 0;
    const RowSet& block = blockOf(row, at);
    return block.value(at, column);
}

ValueView ForwardRows::view(int row, int column) const
{
    int at = 0;
    const RowSet& block = blockOf(row, at);
    return block.view(at, column);
}

bool ForwardRows::isNull(int row, int column) const
{
    int at = 0;
    const RowSet& block = blockOf(row, at);
    return block.isNull(at, column);
}

void ForwardRows::setValue(int row, int column, const Value& v)
{
    int at = 0;
    // The change is made in the held block only and is lost when passed drops that block.
    blockOf(row, at).setValue(at, column, v);
}

size_t ForwardRows::memoryBytes() const
{
    size_t bytes = 0;
    for (const auto& block : m_blocks) bytes += block->memoryBytes();
    std::lock_guard lock(m_mutex);
    for (const auto& block : m_ready) bytes += block->memoryBytes();
    return bytes;
}

} // namespace db
