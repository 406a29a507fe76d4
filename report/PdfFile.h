#pragma once

#include "report/OutputFile.h"
#include "report/PdfObjects.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace report {

// The objects of a PDF file, written one after the other as they come, and the cross-reference
// table that finds them. Streams are compressed and written on a second thread while the
// caller prepares the next ones; a short queue between the two keeps memory flat. The file
// is written under a temporary name beside the target (see OutputFile) and replaces it only
// once whole, so a failure or a cancelled book leaves the previous file as it was. Every
// number reserved must be written before the file is finished: an object left out would be a
// reference to nothing, and the file is refused instead.
class PdfFile
{
public:
    // Throws std::runtime_error when the file cannot be created.
    explicit PdfFile(const QString& path);
    ~PdfFile(); // without commit(), nothing is left behind

    int reserve(); // a number for an object written later
    void object(int number, const pdf::Value& value);
    enum class Filter { Deflate, None };
    // The stream's /Length and /Filter are added to its dictionary here.
    void stream(int number, pdf::Dictionary dictionary, QByteArray data, Filter filter = Filter::Deflate);
    // Writes the cross-reference table and the trailer (given its /Root, /Info...; /Size and a
    // document /ID are added when missing), and makes sure the whole file is on the disk.
    // Throws std::runtime_error when any write failed or a reserved object was never written.
    void finish(pdf::Dictionary trailer);
    // An update appended to the finished file before it is called whole (a signature): given
    // the file's bytes, the bytes to append. Throws to refuse the file.
    std::function<QByteArray(const QByteArray& file)> update;
    // Replaces the target with the finished file. Throws std::runtime_error, the target
    // untouched, when it cannot.
    void store();

private:
    struct Job
    {
        int number;
        pdf::Dictionary dictionary; // a stream's
        QByteArray body;            // an object's bytes, or a stream's data
        bool stream = false;
        Filter filter = Filter::None;
    };
    void enqueue(Job job);
    void drain(); // waits until the writer has written everything queued
    void writeLoop();
    void write(const QByteArray& bytes);

    OutputFile m_file;
    int m_objects = 0;
    std::vector<qint64> m_offsets; // by object number; the writer's own until drained
    qint64 m_written = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    bool m_busy = false, m_stopping = false;
    QString m_error;
    std::thread m_writer;
};

} // namespace report
