/*
 * Reads and writes 16 and 32-bit numbers byte by byte, so the result does not depend on the
 * machine's byte order.
 */
#pragma once

#include <QByteArray>
#include <stdexcept>

// Reading and writing the big-endian numbers of TrueType files.
namespace report::bigendian {

inline quint16 u16(const QByteArray& d, qsizetype at)
{
    if (at < 0 || at + 2 > d.size()) throw std::runtime_error("truncated font file");
    // Without the casts, bytes from 0x80 up could count as negative and spoil the result.
    return quint16((uchar(d[at]) << 8) | uchar(d[at + 1]));
}

inline qint16 s16(const QByteArray& d, qsizetype at)
{
    return qint16(u16(d, at));
}

inline quint32 u32(const QByteArray& d, qsizetype at)
{
    return (quint32(u16(d, at)) << 16) | u16(d, at + 2);
}

inline void put16(QByteArray& d, quint16 v)
{
    d.append(char(v >> 8)).append(char(v & 0xff));
}

inline void put32(QByteArray& d, quint32 v)
{
    put16(d, quint16(v >> 16));
    put16(d, quint16(v & 0xffff));
}

// Overwrites in place, so both bytes must already exist; put16 is what extends the array.
inline void set16(QByteArray& d, qsizetype at, quint16 v)
{
    d[at] = char(v >> 8);
    d[at + 1] = char(v & 0xff);
}

} // namespace report::bigendian
