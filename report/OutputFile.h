#pragma once

#include <QIODevice>
#include <QString>

namespace report {

// A file that a book or an export is written to, whole or not at all.
//
// A regular file (or a name not there yet) is written under a temporary name beside its target
// (beside the file a symbolic link names, the link staying a link). complete() makes sure that
// every byte reached the disk, and place() then renames the file over its target; destroyed
// before, the temporary file goes and the target stays as it was. Between the two a numbered
// book stores its counters: a book is never in place with its pages unrecorded.
//
// Standard output ("-"), a device or a named pipe is written in place: there is nothing to
// rename, and replacing it with a regular file would take it from whoever reads it.
//
// Every write is checked; the first failure is kept, and complete() reports it.
class OutputFile : public QIODevice
{
public:
    // Opens the file for writing; throws std::runtime_error with the user's message.
    explicit OutputFile(const QString& path);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Whether the path names standard output, a device or a pipe, written in place.
    static bool writesInPlace(const QString& path);

    bool isSequential() const override { return true; }
    // Every byte on the disk (or handed to the device or pipe); throws std::runtime_error.
    void complete();
    // The finished file takes its target's place; throws std::runtime_error, leaving the
    // target as it was. Nothing to do for a file written in place.
    void place();

    const QString& path() const { return m_path; }
    // What has been written so far, read back from the disk; throws std::runtime_error for a
    // file written in place, which cannot be read back.
    QByteArray readBack() const;

    // Removes the temporary files of the output files not finished yet. Safe in a signal's
    // handler: a program stopped by a signal leaves no half-written file beside its targets.
    static void removeUnfinished() noexcept;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QString m_path;      // as given
    QString m_target;    // the file replaced: the path, or the file its links name
    QString m_temporary; // beside the target; empty when written in place
    int m_fd = -1;
    int m_slot = -1; // where the temporary file's name waits for removeUnfinished
    bool m_ownsDescriptor = true;
    bool m_completed = false;
    QString m_failure; // the first failed write, as the user reads it

    [[noreturn]] void fail(const QString& systemText);
};

} // namespace report
