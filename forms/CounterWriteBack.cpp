/*
 * Guards the numbering of a printed book with two short write transactions, one before the pages
 * are produced and one after. No lock is held in between, so the second must check that the
 * counters have not moved. Every refusal gives its message through the output and then throws
 * frame::Abort.
 */
#include "forms/CounterWriteBack.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "forms/BookOutput.h"
#include "frame/Failure.h"

namespace forms {

namespace {

const char* const notRecorded = "A numeração do livro não pode ser gravada: ";

} // namespace

void CounterWriteBack::checkWritable(BookOutput& to)
{
    try {
        m_database.beginWrite();
    } catch (const db::DatabaseError& e) {
        to.refuse(QString::fromUtf8(notRecorded) + e.message(), false);
        throw frame::Abort();
    }
    // Nothing was written. Rolling back frees the lock, so that other connections can write during
    // a long print.
    m_database.rollback();
}

void CounterWriteBack::store(BookOutput& to, const std::function<bool()>& unchanged, const std::function<void()>& write)
{
    try {
        m_database.beginWrite();
    } catch (const db::DatabaseError& e) {
        to.discard();
        to.refuse(QString::fromUtf8(notRecorded) + e.message()
                      + QString::fromUtf8(" O livro não foi gravado; gere-o novamente."),
                  false);
        throw frame::Abort();
    }
    // The counters first, with the book whole under its temporary name: a book in place always
    // has its pages recorded. Should it then fail to take its place, its pages are a gap in the
    // numbering, never a page number printed twice.
    try {
        // Runs inside the write transaction: no other connection can change the counters between
        // this comparison and the commit.
        if (!unchanged()) {
            m_database.rollback();
            to.discard();
            to.refuse(QString::fromUtf8("Outra impressão deste livro gravou a numeração enquanto ele era gerado: as "
                                        "páginas dos dois teriam os mesmos números. A numeração deste não foi "
                                        "gravada e ele não deve ser usado; gere-o novamente."),
                      false);
            throw frame::Abort();
        }
        write();
        m_database.commit();
    } catch (const frame::Abort&) {
        // The refusal above has already rolled back, discarded the book and given its message.
        // Without this clause the last handler would roll back and discard a second time.
        throw;
    } catch (const db::DatabaseError& e) {
        m_database.rollback();
        to.discard();
        to.refuse(QString::fromUtf8(notRecorded) + e.message()
                      + QString::fromUtf8(" O livro não foi gravado; gere-o novamente."),
                  false);
        throw frame::Abort();
    } catch (...) {
        // Whatever else the two callbacks throw is cleaned up in the same way, but goes on to the
        // caller as it is, with no message from here.
        m_database.rollback();
        to.discard();
        throw;
    }
    // The counters are committed by now and cannot be rolled back, so this failure has its own
    // message: the numbers stay used and the next book goes on after them.
    try {
        to.keep();
    } catch (const std::exception& e) {
        to.discard();
        to.refuse(QString::fromUtf8("A numeração do livro foi gravada, mas o arquivo não pôde ser posto em seu "
                                    "lugar: ")
                      + QString::fromUtf8(e.what())
                      + QString::fromUtf8(" As páginas que ele ocupava ficam sem uso na numeração; gere o livro "
                                          "novamente, e ele seguirá da página seguinte."),
                  false);
        throw frame::Abort();
    }
}

} // namespace forms
