// Positioning a JPEG file past its start marker: seek_to_first_mark.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_types.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"

namespace {

class FirstMark : public testing::Test {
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

TEST_F(FirstMark, OfAJpegFileIsAtOffset2) {
    ASSERT_EQ(mfseek(handle, 5, SEEK_SET), 0);
    EXPECT_EQ(seek_to_first_mark(handle, IFT_JPEG), VX_OK);
    EXPECT_EQ(mftell(handle), 2);
}

TEST_F(FirstMark, SeekCanFail) {
    std::array<unsigned char, 2> tiny{0xFF, 0xD8};
    MFILE *short_file = mfopen_memfile(tiny.data(), 2, 2);
    global_options.quiet = 1;
    EXPECT_EQ(seek_to_first_mark(short_file, IFT_JPEG), VX_ERR_SEEK);
    mfclose(short_file);
}

using FirstMarkDeathTest = FirstMark;

// For these types the call stops the process; only the stop is looked at.
void stop_at_first_mark(MFILE *handle, uint16_t type) {
    [[maybe_unused]] const int never_returned = seek_to_first_mark(handle, type);
}

TEST_F(FirstMarkDeathTest, OfAnyOtherTypeStopsWithStatus255) {
    for (const int type : {0, 1, 3, 4, 7, 8, 300}) {
        EXPECT_EXIT(stop_at_first_mark(handle, static_cast<uint16_t>(type)),
                    testing::ExitedWithCode(255),
                    "^Internal Error: Unexpected file type " + std::to_string(type) +
                        " in seek_to_first_mark\n$");
    }
}

TEST_F(FirstMarkDeathTest, StopsSilentlyUnderQuiet) {
    global_options.quiet = 1;
    EXPECT_EXIT(stop_at_first_mark(handle, IFT_TIFF), testing::ExitedWithCode(255), "^$");
}

} // namespace
