// Positioning a JPEG file past its start marker: seek_to_first_mark.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_types.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/memory_file.hpp"

namespace {

using FirstMark = vxtest::fresh_settings;

// The start-of-image marker and the first segment's marker and length.
const std::vector<unsigned char> jpeg_start{0xFF, 0xD8, 0xFF, 0xE1, 0, 4};

TEST_F(FirstMark, OfAJpegFileIsAtOffset2) {
    vxtest::memory_file file(jpeg_start);
    ASSERT_EQ(mfseek(file, 5, SEEK_SET), 0);
    EXPECT_EQ(seek_to_first_mark(file, IFT_JPEG), VX_OK);
    EXPECT_EQ(file.position(), 2);
}

TEST_F(FirstMark, SeekCanFail) {
    vxtest::memory_file file({0xFF, 0xD8}); // offset 2 is past the end of the buffer
    global_options.quiet = 1;
    EXPECT_EQ(seek_to_first_mark(file, IFT_JPEG), VX_ERR_SEEK);
}

using FirstMarkDeathTest = FirstMark;

// For these types the call stops the process; only the stop is looked at.
void stop_at_first_mark(MFILE *handle, uint16_t type) {
    [[maybe_unused]] const int never_returned = seek_to_first_mark(handle, type);
}

TEST_F(FirstMarkDeathTest, OfAnyOtherTypeStopsWithStatus255) {
    vxtest::memory_file file(jpeg_start);
    for (const int type : {0, 1, 3, 4, 7, 8, 300}) {
        EXPECT_EXIT(stop_at_first_mark(file, static_cast<uint16_t>(type)),
                    testing::ExitedWithCode(255),
                    "^Internal Error: Unexpected file type " + std::to_string(type) +
                        " in seek_to_first_mark\n$");
    }
}

TEST_F(FirstMarkDeathTest, StopsSilentlyUnderQuiet) {
    vxtest::memory_file file(jpeg_start);
    global_options.quiet = 1;
    EXPECT_EXIT(stop_at_first_mark(file, IFT_TIFF), testing::ExitedWithCode(255), "^$");
}

} // namespace
