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
    bool kept = false;
    try {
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
        to.keep(); // the book in its place before the counters that say it is there
        kept = true;
        m_database.commit();
    } catch (const frame::Abort&) {
        throw;
    } catch (const db::DatabaseError& e) {
        m_database.rollback();
        if (!kept) to.discard();
        to.refuse(kept ? QString::fromUtf8("O livro foi gerado, mas a numeração não foi gravada: ") + e.message()
                       : QString::fromUtf8(notRecorded) + e.message()
                             + QString::fromUtf8(" O livro não foi gravado; gere-o novamente."),
                  false);
        throw frame::Abort();
    } catch (...) {
        m_database.rollback();
        throw;
    }
}

} // namespace forms
