// Closing files with a report: close_file.
#include <gtest/gtest.h>

#include <vantix/fileops.h>

#include "support/full_device.hpp"
#include "support/global_state.hpp"
#include "support/message_capture.hpp"

namespace {

using CloseFile = vxtest::fresh_settings;

TEST_F(CloseFile, FailedCloseIsReported) {
    vxtest::full_device full;
    // Where the device can't be set up, the test is skipped with the reason instead of failing.
    if (!full.made()) GTEST_SKIP() << full.why_not();
    vxtest::message_capture messages;
    MFILE *handle = mfopen(full.path().c_str(), "wb");
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(mfwrite("abc", 1, 3, handle), 3u); // buffered until the close
    // The flush made by closing is the first time the device sees the three bytes, so its refusal
    // can only show up here.
    close_file(handle);
    EXPECT_EQ(messages.text(), "Error closing file: No space left on device\n");
}

TEST_F(CloseFile, CloseOfAMemoryFileIsSilent) {
    char storage[4] = {};
    MFILE *handle = mfopen_memfile(storage, 4, 0);
    vxtest::message_capture messages;
    // No stream lies behind this handle, so there is nothing to flush that could fail.
    close_file(handle);
    EXPECT_EQ(messages.text(), "");
}

} // namespace
