#pragma once

#include <QString>
#include <stdexcept>

namespace frame {

// Ends an action without any message: whoever raised it has already told the user.
class Abort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// A failure with a message for the user.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The text of a failure for the user.
QString messageOf(const std::exception& e);

} // namespace frame
