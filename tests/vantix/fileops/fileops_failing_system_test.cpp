// Checked operations when the system fails them: a device that refuses every
// write, a source whose reads fail. Buffered bytes the system refuses, and a
// read error in a copy to the end, are failures of the operation itself.
#include <gtest/gtest.h>

#include <string>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/settings.h>

#include "support/full_device.hpp"
#include "support/global_state.hpp"
#include "support/memory_file.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using FailingSystem = vxtest::fresh_settings;

TEST_F(FailingSystem, SmallCopyRefusedByTheDeviceIsAWriteError) {
    vxtest::full_device full;
    if (!full.made()) GTEST_SKIP() << full.why_not();
    for (const uint32_t count : {100u, 0u}) { // counted, and to the end
        vxtest::memory_file source(std::vector<unsigned char>(100, 0x42));
        vxtest::message_capture messages;
        MFILE *destination = mfopen(full.path().c_str(), "wb");
        ASSERT_NE(destination, nullptr);
        EXPECT_EQ(copy_file_data(source, destination, count), VX_ERR_WRITE); // not only buffered
        close_file(destination);
        const std::string err = messages.text();
        EXPECT_EQ(err.rfind("Error: Can't write to file: No space left on device\n", 0), 0u) << err;
    }
}

TEST_F(FailingSystem, ReadErrorInACopyToTheEndIsNotTheEnd) {
    vxtest::temp_dir dir;
    MFILE *source = mfopen(dir.path().c_str(), "rb"); // opens; every read fails
    ASSERT_NE(source, nullptr);
    auto destination = vxtest::memory_file::with_room(100);
    vxtest::message_capture messages;
    EXPECT_EQ(copy_file_data(source, destination, 0), VX_ERR_READ);
    EXPECT_EQ(messages.text(), "Error: Can't read file: Is a directory\n");
    EXPECT_TRUE(destination.content().empty());
    // A counted copy says so as a short source, as before.
    EXPECT_EQ(copy_file_data(source, destination, 10), VX_ERR_END_OF_DATA);
    close_file(source);
}

} // namespace
