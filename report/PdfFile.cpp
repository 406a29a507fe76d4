/*
 * Writes numbered PDF objects through a bounded queue to one writer thread, which compresses
 * streams and records where each object starts. The caller reserves numbers and queues objects in
 * whatever order it likes, since the offsets go into the cross-reference table by number. finish()
 * first waits for the writer to go idle and then writes the table and trailer on the caller's
 * thread; store() comes last. An error on the writer is kept in m_error and thrown to the caller
 * at its next enqueue() or drain().
 */
#include "report/PdfFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <libdeflate.h>
#include <stdexcept>

namespace report {

namespace {

constexpr size_t queuedJobs = 8;

// A page's content in zlib's format, as /FlateDecode reads it. libdeflate at its fastest level
// takes half zlib's time for the same size: a year's ledger deflates half a gigabyte of pages.
QByteArray deflated(const QByteArray& data)
{
    struct Compressor
    {
        libdeflate_compressor* c = libdeflate_alloc_compressor(1);
        ~Compressor() { libdeflate_free_compressor(c); }
    };
    thread_local Compressor compressor; // one per thread: it keeps its state between calls
    if (!compressor.c) throw std::runtime_error("falha ao comprimir uma página do PDF");
    // The bound is the worst case for this size, so the output buffer needs no second attempt; it
    // is cut to the real size afterwards.
    const size_t bound = libdeflate_zlib_compress_bound(compressor.c, size_t(data.size()));
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    const size_t size =
        libdeflate_zlib_compress(compressor.c, data.constData(), size_t(data.size()), out.data(), bound);
    if (size == 0) throw std::runtime_error("falha ao comprimir uma página do PDF");
    out.truncate(qsizetype(size));
    return out;
}

// A document's identifier, as the format asks it made: from the time, the place and the size.
QByteArray documentId(const QString& path, qint64 size, int objects)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(path.toUtf8());
    md5.addData(QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
    md5.addData(QByteArray::number(size) + ' ' + QByteArray::number(objects));
    return md5.result();
}

} // namespace

PdfFile::PdfFile(const QString& path) : m_file(path)
{
    // The header is written before the thread starts: a failure here throws with no thread to
    // join, and m_written is not yet shared.
    write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    m_writer = std::thread([this] { writeLoop(); });
}

PdfFile::~PdfFile()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Jobs still waiting are discarded; the one in hand is finished before the join returns.
        m_queue.clear();
    }
    m_changed.notify_all();
    if (m_writer.joinable()) m_writer.join();
}

int PdfFile::reserve()
{
    // The first number is 1; 0 belongs to the table's free entry.
    return ++m_objects;
}

void PdfFile::object(int number, const pdf::Value& value)
{
    enqueue({number, {}, value.bytes()});
}

void PdfFile::stream(int number, pdf::Dictionary dictionary, QByteArray data, Filter filter)
{
    enqueue({number, std::move(dictionary), std::move(data), true, filter});
}

void PdfFile::enqueue(Job job)
{
    std::unique_lock lock(m_mutex);
    // Waits while eight jobs are queued, which bounds memory when the caller is faster than the
    // disk. An error also ends the wait.
    m_changed.wait(lock, [this] { return m_queue.size() < queuedJobs || !m_error.isEmpty(); });
    if (!m_error.isEmpty()) throw std::runtime_error(m_error.toStdString());
    m_queue.push_back(std::move(job));
    m_changed.notify_all();
}

void PdfFile::drain()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return (m_queue.empty() && !m_busy) || !m_error.isEmpty(); });
    if (!m_error.isEmpty()) throw std::runtime_error(m_error.toStdString());
}

void PdfFile::writeLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            if (m_stopping) return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // Set under the same lock that takes the job, so drain() cannot see an empty queue
            // while a job is still being written.
            m_busy = true;
        }
        m_changed.notify_all();
        QString error;
        try {
            if (m_offsets.size() <= size_t(job.number)) m_offsets.resize(size_t(job.number) + 1, 0);
            m_offsets[size_t(job.number)] = m_written;
            const QByteArray head = QByteArray::number(job.number) + " 0 obj\n";
            if (job.stream) {
                const QByteArray data = job.filter == Filter::Deflate ? deflated(job.body) : job.body;
                if (job.filter == Filter::Deflate) job.dictionary.set("Filter", pdf::Value::name("FlateDecode"));
                job.dictionary.set("Length", pdf::Value::integer(data.size()));
                write(head + job.dictionary.bytes() + "\nstream\n");
                write(data);
                write("\nendstream\nendobj\n");
            } else {
                write(head + job.body + "\nendobj\n");
            }
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        }
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
            // Only the first error is kept, since later ones may merely follow from it.
            if (!error.isEmpty() && m_error.isEmpty()) m_error = error;
        }
        m_changed.notify_all();
    }
}

void PdfFile::write(const QByteArray& bytes)
{
    if (m_file.write(bytes) != bytes.size()) throw std::runtime_error(m_file.errorString().toStdString());
    m_written += bytes.size();
}

void PdfFile::finish(pdf::Dictionary trailer)
{
    drain();
    // The table starts here; startxref must give this offset.
    const qint64 table = m_written;
    // The highest numbers may never have reached the writer, so the vector can be shorter than the
    // count reserved.
    m_offsets.resize(size_t(m_objects) + 1, 0);
    QByteArray xref = "xref\n0 " + QByteArray::number(m_objects + 1) + "\n0000000000 65535 f \n";
    for (int n = 1; n <= m_objects; ++n) {
        // no object starts at the file's first byte: the header is there
        if (m_offsets[size_t(n)] == 0)
            throw std::runtime_error(
                QString::fromUtf8("o PDF ficou incompleto: o objeto %1 foi reservado e não escrito")
                    .arg(n)
                    .toStdString());
        // Each entry must be exactly 20 bytes: offset 1234 gives "0000001234 00000 n " and the
        // newline.
        xref += QByteArray::number(m_offsets[size_t(n)]).rightJustified(10, '0') + " 00000 n \n";
    }
    trailer.set("Size", pdf::Value::integer(m_objects + 1));
    if (!trailer.has("ID")) {
        // the same for both halves: this file has no earlier version
        const pdf::Value id = pdf::Value::hex(documentId(m_file.path(), m_written, m_objects));
        trailer.set("ID", pdf::Array{id, id});
    }
    write(xref + "trailer\n" + trailer.bytes() + "\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
    // The update sees the file with its trailer already in place, and what it returns is appended
    // after it. If it throws, complete() is not reached.
    if (update) write(update(m_file.readBack()));
    m_file.complete();
}

void PdfFile::store()
{
    m_file.place();
}

} // namespace report
