#include "report/OutputFile.h"

#include "report/WriteFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The system's reason for a failed call, in the user's words where the cause is common.
QString reason(int error)
{
    switch (error) {
    case ENOSPC:
        return QString::fromUtf8("o disco está cheio");
    case EDQUOT:
        return QString::fromUtf8("a cota de disco do usuário acabou");
    case EFBIG:
        return QString::fromUtf8("o arquivo passou do tamanho que o sistema permite");
    case EROFS:
        return QString::fromUtf8("o disco só aceita leitura");
    case EIO:
        return QString::fromUtf8("erro de entrada e saída no disco");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// The file a path writes to: through its symbolic links, to the file they name.
QString resolvedTarget(const QString& path)
{
    QFileInfo info(path);
    if (!info.isSymLink()) return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(info.symLinkTarget()).absoluteFilePath() : canonical; // a dangling link
}

// The names of the temporary files being written, for a signal's handler: C strings in fixed
// slots, read without a lock or an allocation.
constexpr int unfinishedSlots = 64;
std::atomic<char*> unfinished[unfinishedSlots];

int track(const QByteArray& name)
{
    char* copy = ::strdup(name.constData());
    for (int i = 0; copy && i < unfinishedSlots; ++i) {
        char* empty = nullptr;
        if (unfinished[i].compare_exchange_strong(empty, copy)) return i;
    }
    std::free(copy);
    return -1;
}

void untrack(int& slot)
{
    if (slot < 0) return;
    std::free(unfinished[slot].exchange(nullptr));
    slot = -1;
}

} // namespace

void OutputFile::removeUnfinished() noexcept
{
    for (auto& name : unfinished)
        if (const char* path = name.load()) ::unlink(path);
}

bool OutputFile::writesInPlace(const QString& path)
{
    if (path == QLatin1String("-")) return true;
    struct stat st;
    return ::stat(encoded(path).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

OutputFile::OutputFile(const QString& path) : m_path(path)
{
    if (path.trimmed().isEmpty()) throw std::runtime_error(writeFailure(path, QString()).toStdString());
    if (path == QLatin1String("-")) {
        m_fd = STDOUT_FILENO;
        m_ownsDescriptor = false;
    } else if (writesInPlace(path)) {
        m_target = path;
        m_fd = ::open(encoded(path).constData(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0) throw std::runtime_error(writeFailure(path, reason(errno)).toStdString());
    } else {
        m_target = resolvedTarget(path);
        const QFileInfo target(m_target);
        if (target.isDir()) throw std::runtime_error(writeFailure(path, QString()).toStdString());
        struct stat existing;
        const bool exists = ::stat(encoded(m_target).constData(), &existing) == 0;
        // a hidden name beside the target, on its disk, so that the rename is one step
        for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
            m_temporary = target.absolutePath() + "/." + target.fileName() + '.'
                          + QString::number(QRandomGenerator::global()->generate() % 1000000, 36);
            // known to the signal's handler before it exists: a signal between the two would
            // leave it behind
            m_slot = track(encoded(m_temporary));
            // created as any new file of the user (the umask applies), or as the file replaced
            m_fd = ::open(encoded(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) break;
            const int error = errno;
            untrack(m_slot); // another's file of that name
            if (error != EEXIST) {
                m_temporary.clear();
                throw std::runtime_error(writeFailure(path, reason(error)).toStdString());
            }
        }
        if (m_fd < 0) {
            m_temporary.clear();
            throw std::runtime_error(writeFailure(path, reason(EEXIST)).toStdString());
        }
        if (exists) (void)::fchmod(m_fd, existing.st_mode & 07777);
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

OutputFile::~OutputFile()
{
    if (m_fd >= 0 && m_ownsDescriptor) ::close(m_fd);
    if (!m_temporary.isEmpty()) ::unlink(encoded(m_temporary).constData());
    untrack(m_slot);
}

qint64 OutputFile::writeData(const char* data, qint64 size)
{
    if (!m_failure.isEmpty() || m_fd < 0) return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_failure = writeFailure(m_path, reason(n < 0 ? errno : ENOSPC));
            setErrorString(m_failure);
            return -1;
        }
        done += n;
    }
    return done;
}

QByteArray OutputFile::readBack() const
{
    if (m_temporary.isEmpty())
        throw std::runtime_error(
            writeFailure(m_path, QString::fromUtf8("um arquivo assinado não pode ser escrito num dispositivo ou canal"))
                .toStdString());
    QFile written(m_temporary);
    if (!written.open(QIODevice::ReadOnly))
        throw std::runtime_error(writeFailure(m_path, written.errorString()).toStdString());
    QByteArray bytes = written.readAll();
    if (written.error() != QFileDevice::NoError)
        throw std::runtime_error(writeFailure(m_path, written.errorString()).toStdString());
    return bytes;
}

void OutputFile::fail(const QString& systemText)
{
    m_failure = writeFailure(m_path, systemText);
    throw std::runtime_error(m_failure.toStdString());
}

void OutputFile::complete()
{
    if (m_completed) return;
    if (!m_failure.isEmpty()) throw std::runtime_error(m_failure.toStdString());
    if (!m_temporary.isEmpty()) {
        // the disk may still refuse what the system has taken: it says so here, or never
        if (::fsync(m_fd) != 0) fail(reason(errno));
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) fail(reason(errno));
    }
    m_completed = true;
    QIODevice::close();
}

void OutputFile::place()
{
    complete();
    if (m_temporary.isEmpty()) return;
    if (::rename(encoded(m_temporary).constData(), encoded(m_target).constData()) != 0) fail(reason(errno));
    m_temporary.clear();
    untrack(m_slot);
    // the new name on the disk too
    const int folder = ::open(encoded(QFileInfo(m_target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
}

} // namespace report
