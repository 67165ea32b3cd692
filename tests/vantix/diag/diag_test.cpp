// The assertion stop and the internal-error stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "vantix/diag/diag.hpp"

namespace {

// Runs a stop with standard output sent to standard error, where the death
// test can see it.
[[noreturn]] void failing_assertion_seen_on_stderr() {
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    VX_ASSERT(1 + 1 == 3);
    std::abort();
}

using AssertionStopDeathTest = vxtest::fresh_settings;

TEST_F(AssertionStopDeathTest, PrintsTheLineOnStdoutAndExitsWithStatus1) {
    EXPECT_EXIT(failing_assertion_seen_on_stderr(), testing::ExitedWithCode(1),
                "^ASSERT failed at [0-9]+ in vantix\n$");
}

TEST_F(AssertionStopDeathTest, QuietDoesNotSilenceIt) {
    global_options.quiet = 1;
    EXPECT_EXIT(failing_assertion_seen_on_stderr(), testing::ExitedWithCode(1),
                "^ASSERT failed at [0-9]+ in vantix\n$");
}

TEST(AssertionStop, HoldingConditionPassesSilently) {
    vxtest::message_capture messages;
    VX_ASSERT(2 + 2 == 4);
    EXPECT_EQ(messages.text(), "");
}

TEST(InternalStopDeathTest, ExitsWithStatus255) {
    EXPECT_EXIT(vx::internal_stop(), testing::ExitedWithCode(255), "^$");
}

} // namespace
