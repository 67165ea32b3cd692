// Checked positioning: file_seek and get_file_offset.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <unistd.h>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"

namespace {

// Checks absolute seeks and position queries on a memory file with capacity 10 and 6 bytes of
// data, then on a pipe, which has no position. A refused file_seek returns VX_ERR_SEEK and adds no
// message to the one from the memory file, while get_file_offset reports its own failure. Options
// are cleared before each test because they are global.
class Positioning : public testing::Test {
  protected:
    void SetUp() override {
        vxtest::clear_global_options();
        handle = mfopen_memfile(memory.data(), 10, 6);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override { mfclose(handle); }
    std::array<unsigned char, 10> memory{0xFF, 0xD8, 0xFF, 0xE1, 0, 4};
    MFILE *handle = nullptr;
};

TEST_F(Positioning, FileSeekGoesFromTheStart) {
    ASSERT_EQ(mfseek(handle, 5, SEEK_SET), 0);
    EXPECT_EQ(file_seek(handle, 3), VX_OK);
    EXPECT_EQ(mftell(handle), 3);
}

TEST_F(Positioning, FileSeekFailureIsASeekFailureWithoutAMessageOfItsOwn) {
    vxtest::message_capture messages;
    // The offset equals the capacity, which is already out of range; the position stays at 0.
    EXPECT_EQ(file_seek(handle, 10), VX_ERR_SEEK);
    EXPECT_EQ(messages.text(),
              "Internal Error: Attempt to seek past end of memfile (SEEK_SET 10)\n");
    EXPECT_EQ(messages.kinds(), "internal");
    EXPECT_EQ(mftell(handle), 0);
}

TEST_F(Positioning, OffsetIsTheCurrentPosition) {
    ASSERT_EQ(mfseek(handle, 4, SEEK_SET), 0);
    EXPECT_EQ(get_file_offset(handle), 4);
}

TEST_F(Positioning, UntellableOffsetIsReported) {
    std::array<int, 2> fds{};
    ASSERT_EQ(pipe(fds.data()), 0);
    FILE *stream = fdopen(fds[0], "rb");
    ASSERT_NE(stream, nullptr);
    MFILE *pipe_handle = mfopen_stdin();
    // Puts the pipe's read end behind the handle, so mfclose closes that end and only fds[1] is
    // left to close by hand.
    pipe_handle->fp = stream;
    vxtest::message_capture messages;
    EXPECT_LT(get_file_offset(pipe_handle), 0);
    EXPECT_EQ(messages.text(), "Can't determine current file offset: Illegal seek\n");
    EXPECT_EQ(mfclose(pipe_handle), 0);
    close(fds[1]);
}

} // namespace
