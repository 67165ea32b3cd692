// Comparing the bytes at a file's current position.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <vantix/image_blocks.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/memory_file.hpp"

namespace {

using vxtest::pattern;

using MatchBytesHere = vxtest::fresh_settings;

TEST_F(MatchBytesHere, EqualBytesMatchAndThePositionStays) {
    vxtest::memory_file file(pattern(200));
    mfseek(file, 10, SEEK_SET);
    // The file's byte at index i is i + 1, so a pattern starting at 11 equals the bytes from
    // position 10.
    const auto expected = pattern(5, 11);
    EXPECT_EQ(match_bytes_here(file, expected.data(), 5), 1);
    // Restoring the position lets a caller try several candidates at the same place without
    // seeking back.
    EXPECT_EQ(file.position(), 10);
}

TEST_F(MatchBytesHere, DifferentBytesDoNotMatch) {
    struct difference {
        uint32_t count;
        std::size_t at; // the byte that differs
    };
    // The last of several, the first of several, and a single byte.
    for (const difference d : {difference{5, 4}, difference{5, 0}, difference{1, 0}}) {
        vxtest::memory_file file(pattern(200));
        mfseek(file, 10, SEEK_SET);
        auto expected = pattern(d.count, 11);
        // Flipping one bit of one byte keeps the rest equal, so a comparison that skips the first
        // or last byte would be caught.
        expected[d.at] ^= 1;
        EXPECT_EQ(match_bytes_here(file, expected.data(), d.count), 0) << d.count << " " << d.at;
        EXPECT_EQ(file.position(), 10);
    }
}

TEST_F(MatchBytesHere, FewerBytesLeftThanAskedDoNotMatch) {
    vxtest::memory_file file(pattern(12));
    mfseek(file, 8, SEEK_SET);
    const auto expected = pattern(6, 9);
    // Four bytes are left of the six asked for. They do match, so it is the shortage that gives 0.
    EXPECT_EQ(match_bytes_here(file, expected.data(), 6), 0);
    EXPECT_EQ(file.position(), 8);
    // Succeeds only if the short read before it put the position back to 8.
    EXPECT_EQ(match_bytes_here(file, expected.data(), 4), 1);
}

TEST_F(MatchBytesHere, ZeroBytesAlwaysMatch) {
    // The room of 8 allows the seek to 4; a memory file exactly as large as its data refuses a
    // seek to its end.
    vxtest::memory_file file(pattern(4), 8);
    mfseek(file, 4, SEEK_SET); // at the end of the data
    EXPECT_EQ(match_bytes_here(file, "", 0), 1);
}

TEST_F(MatchBytesHere, AHundredBytesAreAllowed) {
    vxtest::memory_file file(pattern(150));
    const auto expected = pattern(100);
    // 100 is the largest count accepted; the death tests below show 101 stopping the program.
    EXPECT_EQ(match_bytes_here(file, expected.data(), 100), 1);
    EXPECT_EQ(file.position(), 0);
}

// Runs the check with standard output sent to standard error, where the
// death test can see the assertion line.
[[noreturn]] void match_101_seen_on_stderr() {
    // Output still buffered must go to the old standard output, or it would end up in the text
    // that the anchored pattern has to match.
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    vxtest::memory_file file(pattern(200));
    const auto expected = pattern(101);
    match_bytes_here(file, expected.data(), 101);
    // Reached if the check returns after all. Abort ends the process by a signal, so the expected
    // exit code 1 is missed and the test fails.
    std::abort();
}

using MatchBytesHereDeathTest = vxtest::fresh_settings;

// EXPECT_EXIT runs the call in a child process, so neither the redirected output nor the exit
// affects the other tests.
TEST_F(MatchBytesHereDeathTest, MoreThanAHundredBytesIsAnAssertionStop) {
    EXPECT_EXIT(match_101_seen_on_stderr(), testing::ExitedWithCode(1),
                "^ASSERT failed at [0-9]+ in vantix\n$");
}

TEST_F(MatchBytesHereDeathTest, QuietDoesNotSilenceTheStop) {
    // Quiet may hold back messages, but the assertion line and exit code 1 must stay the same.
    global_options.quiet = 1;
    EXPECT_EXIT(match_101_seen_on_stderr(), testing::ExitedWithCode(1),
                "^ASSERT failed at [0-9]+ in vantix\n$");
}

} // namespace
