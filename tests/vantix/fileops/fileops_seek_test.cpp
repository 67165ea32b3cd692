// Checked positioning: file_seek, get_file_offset and seek_to_first_mark.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <unistd.h>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_types.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"

namespace {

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
    pipe_handle->fp = stream;
    vxtest::message_capture messages;
    EXPECT_LT(get_file_offset(pipe_handle), 0);
    EXPECT_EQ(messages.text(), "Can't determine current file offset: Illegal seek\n");
    EXPECT_EQ(mfclose(pipe_handle), 0);
    close(fds[1]);
}

TEST_F(Positioning, FirstMarkOfAJpegFileIsAtOffset2) {
    ASSERT_EQ(mfseek(handle, 5, SEEK_SET), 0);
    EXPECT_EQ(seek_to_first_mark(handle, IFT_JPEG), VX_OK);
    EXPECT_EQ(mftell(handle), 2);
}

TEST_F(Positioning, FirstMarkSeekCanFail) {
    std::array<unsigned char, 2> tiny{0xFF, 0xD8};
    MFILE *short_file = mfopen_memfile(tiny.data(), 2, 2);
    global_options.quiet = 1;
    EXPECT_EQ(seek_to_first_mark(short_file, IFT_JPEG), VX_ERR_SEEK);
    mfclose(short_file);
}

using PositioningDeathTest = Positioning;

// For these types the call stops the process; only the stop is looked at.
void stop_at_first_mark(MFILE *handle, uint16_t type) {
    [[maybe_unused]] const int never_returned = seek_to_first_mark(handle, type);
}

TEST_F(PositioningDeathTest, FirstMarkOfAnyOtherTypeStopsWithStatus255) {
    for (const int type : {0, 1, 3, 4, 7, 8, 300}) {
        EXPECT_EXIT(stop_at_first_mark(handle, static_cast<uint16_t>(type)),
                    testing::ExitedWithCode(255),
                    "^Internal Error: Unexpected file type " + std::to_string(type) +
                        " in seek_to_first_mark\n$");
    }
}

TEST_F(PositioningDeathTest, FirstMarkStopsSilentlyUnderQuiet) {
    global_options.quiet = 1;
    EXPECT_EXIT(stop_at_first_mark(handle, IFT_TIFF), testing::ExitedWithCode(255), "^$");
}

} // namespace
