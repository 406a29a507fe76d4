#pragma once

#include <functional>

namespace db {
class Database;
}

namespace forms {

class BookOutput;

// Stores an official book's counters (its number and last page) after a print, when another
// print of the same book may run on another connection. Before the pages are produced,
// checkWritable() takes the write lock for a moment, so that a read-only or locked database is
// said before anything is printed. After, store() reads the stored counters again and writes
// the new ones in one write transaction, only when they are still those the book started
// from; once they are stored, the book's file (whole under its temporary name) replaces its
// target. So two kept books never carry the same page numbers, and the stored last page covers
// every kept book; a book that could not take its place leaves a gap, said to the user.
class CounterWriteBack
{
public:
    explicit CounterWriteBack(db::Database& database) : m_database(database) {}

    // Refuses (frame::Abort after the message) when the counters could not be written.
    void checkWritable(BookOutput& to);
    // `unchanged` reads the stored counters again and answers whether they are those the book
    // started from; `write` stores the new ones. Refuses when another print got in first (the
    // book is discarded), when the counters cannot be written, or when the book could not take
    // its place after they were.
    void store(BookOutput& to, const std::function<bool()>& unchanged, const std::function<void()>& write);

private:
    db::Database& m_database;
};

} // namespace forms
