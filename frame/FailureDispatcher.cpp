/*
 * Routes exceptions that escape a window's handler to one replaceable handler. guard() runs the
 * body and passes what it throws to dispatch(), which drops aborts and cancellations and reports
 * other standard exceptions.
 */
#include "frame/FailureDispatcher.h"

#include "db/DatabaseError.h"
#include "frame/Failure.h"
#include "frame/ModalUi.h"

namespace frame {

namespace {

void plainMessageBox(const std::exception& e)
{
    ModalUi::instance().message(ModalUi::Icon::Error, messageOf(e));
}

FailureDispatcher::Handler& installed()
{
    // Initialised on first use, so the message box is in place even if nothing was installed.
    static FailureDispatcher::Handler handler = plainMessageBox;
    return handler;
}

} // namespace

QString messageOf(const std::exception& e)
{
    if (auto* f = dynamic_cast<const Failure*>(&e)) return f->message();
    return QString::fromUtf8(e.what());
}

void FailureDispatcher::install(Handler handler)
{
    // An empty handler would throw when called, so it is replaced by the message box.
    installed() = handler ? std::move(handler) : Handler(plainMessageBox);
}

void FailureDispatcher::reset()
{
    installed() = plainMessageBox;
}

// The silent types are caught before std::exception, which would otherwise take an Abort too.
void FailureDispatcher::dispatch(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Abort&) {
        // told already
    } catch (const db::Cancelled&) {
        // the user stopped the work: nothing went wrong
    } catch (const std::exception& e) {
        installed()(e);
    }
}

void FailureDispatcher::guard(const std::function<void()>& body)
{
    try {
        body();
    } catch (...) {
        dispatch(std::current_exception());
    }
}

} // namespace frame
