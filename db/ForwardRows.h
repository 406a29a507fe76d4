#pragma once

#include "db/Statement.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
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
//
// The rows may come in parts, one statement run after another: the first part's rows are
// there as soon as its own sort is done, before the sort of the rest. Each part starts on the
// caller's thread when the caller reaches it, so a long sort never holds the connection from
// another thread while the caller waits for it. `view` is held until the last part has begun:
// it keeps every part reading the database as it stood when the first began.
class ForwardRows
{
public:
    using Part = std::function<std::unique_ptr<RowSource>()>;
    ForwardRows(std::unique_ptr<RowSource> source, int keptBehind, std::deque<Part> laterParts = {},
                std::shared_ptr<void> view = nullptr);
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
    ValueView view(int row, int column) const;
    bool isNull(int row, int column) const;
    void setValue(int row, int column, const Value& v);
    size_t memoryBytes() const;

private:
    static constexpr int blockRows = 4096;
    static constexpr size_t blocksAhead = 4;
    int heldCount() const { return m_end - m_first; }
    RowSet& blockOf(int row, int& at) const;
    // The next block read, or nothing at the end.
    std::unique_ptr<RowSet> nextBlock();
    // A block read on the caller's thread, the next part begun when the last one has ended;
    // the reading thread then starts when rows remain.
    std::unique_ptr<RowSet> readHere();
    // Reads up to a block's rows; false when the part has no more.
    bool fill(RowSet& block);
    void readAhead();

    std::unique_ptr<RowSource> m_reader; // the part being read
    std::deque<Part> m_laterParts;
    std::shared_ptr<void> m_view;
    int m_keptBehind;
    std::deque<std::unique_ptr<RowSet>> m_blocks; // held, in row order; a part's last block may be short
    std::deque<int> m_starts;                     // the row each held block starts with
    int m_first = 0;                              // the row the first block starts with
    int m_end = 0;                                // one past the last row held
    bool m_finished = false;                      // every row has been taken
    // The block the last row asked for was in: a page reads a row's fields one after another.
    mutable RowSet* m_hitBlock = nullptr;
    mutable int m_hitStart = 0, m_hitEnd = 0;

    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<RowSet>> m_ready; // read ahead, not yet taken
    bool m_readAll = false;                      // the reading thread has ended
    bool m_partEnded = false;                    // ... at the end of a part, with parts to come
    bool m_partDone = false;                     // the part being read has given its last row
    bool m_stop = false;
    std::exception_ptr m_failure;
};

} // namespace db
