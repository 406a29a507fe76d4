/*
 * Prints Qt strings as UTF-8 in GoogleTest messages; the functions sit in the global namespace, as
 * Qt's types do, so that argument-dependent lookup finds them.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Lets test failures show Qt texts as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i) *os << (i ? ", " : "") << '"' << l[i].toStdString() << '"';
    *os << '}';
}

inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << s.toStdString();
}
