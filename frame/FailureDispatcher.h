#pragma once

#include <exception>
#include <functional>

namespace frame {

// The one path through which every failure that escapes a window's handler reaches the user:
// the handler the module installed (the error window once the host has synchronised, a plain
// message box before). A silent abort never reaches it.
class FailureDispatcher
{
public:
    using Handler = std::function<void(const std::exception&)>;

    static void install(Handler handler);
    static void reset(); // back to the plain message box
    static void dispatch(std::exception_ptr failure);

    // Runs a handler of a window; what escapes it goes to the installed handler.
    static void guard(const std::function<void()>& body);
};

} // namespace frame
