#pragma once

// Runs the livros program as a user runs it from a shell.

#include <QProcess>
#include <QStringList>

namespace host::testing {

struct Outcome
{
    int code;
    QString out;
    QString err;
};

inline Outcome livros(const QStringList& args,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(LIVROS_EXECUTABLE, args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace host::testing
