#pragma once

#include <QDate>
#include <QHash>
#include <QStringList>
#include <stdexcept>

namespace host {

// A command line that does not make sense: the message says why; the program exits with 2.
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Options of one command: "--name value" pairs (repeatable), flags, and positional words.
class Arguments
{
public:
    Arguments(const QStringList& args, const QStringList& valueOptions, const QStringList& flags);

    bool has(const QString& name) const { return m_values.contains(name) || m_flags.contains(name); }
    QString value(const QString& name, const QString& fallback = QString()) const;
    QStringList values(const QString& name) const { return m_values.value(name); }
    const QStringList& positional() const { return m_positional; }
    // The option read as a whole number; UsageError when it is not one.
    int integer(const QString& name, int fallback) const;

private:
    QHash<QString, QStringList> m_values;
    QStringList m_flags;
    QStringList m_positional;
};

// Readers of option values shared by the batch commands; each refuses with a UsageError.
QDate dateOption(const Arguments& a, const QString& name); // dd/mm/yyyy, required
double number(const QString& text, const QString& option); // a decimal number
QString lines(const QString& commaList);                   // "0,1,2" as the lines of a memo

} // namespace host
