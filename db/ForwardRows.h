#pragma once

#include "db/Statement.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace db {

// The rows of a statement read as they are asked for, holding only the latest ones: a book
// written once from start to end reads a million rows in the memory of a few thousand. Rows
// are held in blocks; a block is let go once all its rows are `keptBehind` rows behind the
// row the reader is on, which leaves room for the look-backs of a page (its footer, a group
// held together).
//
// The first block is read on the caller's thread (the statement's sort happens there, with the
// connection's progress handler); the rest on a thread of its own, a few blocks ahead of the
// caller, so the rows come off the database while the caller lays out its pages. The connection
// serialises the two threads' calls.
class ForwardRows
{
public:
    ForwardRows(std::unique_ptr<RowSource> source, int keptBehind);
    ~ForwardRows(); // stops the reading thread; the statement is then the caller's to reset
    ForwardRows(const ForwardRows&) = delete;
    ForwardRows& operator=(const ForwardRows&) = delete;

    const std::vector<QString>& names() const { return m_reader->names(); }
    // Whether row `row` exists, reading up to it; false past the last row. Rethrows the
    // reading's failure.
    bool reach(int row);
    bool held(int row) const { return row >= m_first && row < m_first + heldCount(); }
    int firstHeld() const { return m_first; }
    // Lets go the blocks that lie wholly `keptBehind` rows before `row`.
    void passed(int row);

    Value value(int row, int column) const;
    bool isNull(int row, int column) const;
    void setValue(int row, int column, const Value& v);
    size_t memoryBytes() const;

private:
    static constexpr int blockRows = 4096;
    static constexpr size_t blocksAhead = 4;
    int heldCount() const
    {
        return m_blocks.empty() ? 0 : (int(m_blocks.size()) - 1) * blockRows + m_blocks.back()->rowCount();
    }
    RowSet& blockOf(int row, int& at) const;
    // The next block read, or nothing at the end.
    std::unique_ptr<RowSet> nextBlock();
    // Reads up to a block's rows; false when the statement has no more.
    bool fill(RowSet& block);
    void readAhead();

    std::unique_ptr<RowSource> m_reader;
    int m_keptBehind;
    std::deque<std::unique_ptr<RowSet>> m_blocks; // held, in row order
    int m_first = 0;                              // the row the first block starts with
    bool m_finished = false;                      // every row has been taken

    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<RowSet>> m_ready; // read ahead, not yet taken
    bool m_readAll = false;                      // the reading thread has ended
    bool m_stop = false;
    std::exception_ptr m_failure;
};

} // namespace db
