// The one path of failures: a silent abort shows nothing; anything else reaches the handler
// installed, or the plain message box.

#include "frame/Failure.h"
#include "frame/FailureDispatcher.h"
#include "frame/testing/RecordingModalUi.h"
#include "server/testing/QtPrinters.h"

#include <gtest/gtest.h>

using namespace frame;

namespace {

TEST(Failures, ReachTheInstalledHandlerExceptSilentAborts)
{
    frame::testing::RecordingModalUi ui;
    FailureDispatcher::reset();
    FailureDispatcher::guard([] { throw Failure("Filial (7) não cadastrada para empresa informada!"); });
    FailureDispatcher::guard([] { throw Abort(); });
    EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8("Filial (7) não cadastrada para empresa informada!")});
    EXPECT_EQ(ui.icons.back(), ModalUi::Icon::Error);

    QStringList handled;
    FailureDispatcher::install([&](const std::exception& e) { handled << messageOf(e); });
    FailureDispatcher::guard([] { throw std::runtime_error("ORA-01722: invalid number"); });
    FailureDispatcher::guard([] { throw Abort(); });
    FailureDispatcher::guard([] {}); // nothing escapes
    EXPECT_EQ(handled, QStringList{"ORA-01722: invalid number"});
    EXPECT_EQ(ui.messages.size(), 1);
    FailureDispatcher::reset();
}

} // namespace
