// Checked block reads and writes at an offset.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/ten_byte_file.hpp"

namespace {

// A memory file of capacity 10 holding "0123456789".
class BlockTransfers : public testing::Test {
  protected:
    void SetUp() override {
        // The options are global: a quiet left set by an earlier test would empty the messages
        // expected here.
        vxtest::clear_global_options();
        handle = mfopen_memfile(memory.data(), 10, 10);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override { mfclose(handle); }
    std::string contents() const { return {memory.begin(), memory.end()}; }

    std::array<char, 10> memory{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    MFILE *handle = nullptr;
    std::array<char, 8> out{};
    // More than `out` can hold, so a count that was never stored can be told from a stored 0.
    uint32_t got = 777;
};

TEST_F(BlockTransfers, ReadWithinTheData) {
    // The length comes before the offset: four bytes from offset 3.
    EXPECT_EQ(read_at_offset(handle, 4, 3, out.data(), &got), VX_OK);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(out.data(), 4), "3456");
}

TEST_F(BlockTransfers, ShortReadReportsTheBytesItGot) {
    // Only 10 - 7 = 3 of the 8 bytes exist; they are delivered and counted although the result is
    // an error.
    EXPECT_EQ(read_at_offset(handle, 8, 7, out.data(), &got), VX_ERR_END_OF_DATA);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(out.data(), 3), "789");
    EXPECT_EQ(mftell(handle), 10); // just after the bytes transferred
}

TEST_F(BlockTransfers, ReadAtARefusedOffsetIsASeekFailure) {
    vxtest::message_capture messages;
    EXPECT_EQ(read_at_offset(handle, 1, 12, out.data(), &got), VX_ERR_SEEK);
    EXPECT_EQ(messages.text(),
              "Internal Error: Attempt to seek past end of memfile (SEEK_SET 12)\n");
    EXPECT_EQ(messages.kinds(), "internal");
    EXPECT_EQ(got, 777u); // not set
}

TEST_F(BlockTransfers, ReadOfNothingSucceeds) {
    // The count is stored as 0 here, whereas a refused seek leaves it at 777.
    EXPECT_EQ(read_at_offset(handle, 0, 9, out.data(), &got), VX_OK);
    EXPECT_EQ(got, 0u);
}

TEST_F(BlockTransfers, WriteAtAnOffset) {
    vxtest::message_capture messages;
    EXPECT_EQ(write_at_offset(handle, "mem", "AB", 2, 4), VX_OK);
    EXPECT_EQ(messages.text(), "");
    EXPECT_EQ(contents(), "0123AB6789");
    EXPECT_EQ(mftell(handle), 6);
}

TEST_F(BlockTransfers, WriteAtARefusedOffsetReportsBothLayers) {
    vxtest::message_capture messages;
    // The memory file's seek reports first, as an internal error; the write then adds its own line
    // with the name it was given.
    EXPECT_EQ(write_at_offset(handle, "mem", "AB", 2, -3), VX_ERR_SEEK);
    EXPECT_EQ(messages.text(),
              "Internal Error: Attempt to seek before start of memfile (SEEK_SET -3)\n"
              "Error: Seek failed for file write mem: Invalid argument\n");
    EXPECT_EQ(messages.kinds(), "internal error");
}

TEST_F(BlockTransfers, WritePastTheEndOfTheBufferFails) {
    vxtest::message_capture messages;
    // Two bytes would still fit, 10 - 8, but the block is stored whole or not at all.
    EXPECT_EQ(write_at_offset(handle, "mem", "ABCD", 4, 8), VX_ERR_WRITE);
    EXPECT_EQ(messages.text(),
              "Error: Write failed for mem at offset 8: No space left on device\n");
    EXPECT_EQ(contents(), "0123456789"); // no partial element
}

TEST_F(BlockTransfers, WriteOfNothingFails) {
    vxtest::message_capture messages;
    // Offset 2 is valid, so the seek succeeds and the failure belongs to the write. A read of
    // length 0 is a success instead.
    EXPECT_EQ(write_at_offset(handle, "mem", "AB", 0, 2), VX_ERR_WRITE);
    EXPECT_EQ(messages.text(), "Error: Write failed for mem at offset 2: Invalid argument\n");
}

TEST_F(BlockTransfers, QuietSilencesMessagesButNotResults) {
    global_options.quiet = 1;
    vxtest::message_capture messages;
    // Offset 10 equals the capacity and is already refused by the seek; offset 9 is accepted, but
    // leaves room for one byte of the two.
    EXPECT_EQ(write_at_offset(handle, "mem", "AB", 2, 10), VX_ERR_SEEK);
    EXPECT_EQ(write_at_offset(handle, "mem", "AB", 2, 9), VX_ERR_WRITE);
    EXPECT_EQ(read_at_offset(handle, 1, 10, out.data(), &got), VX_ERR_SEEK);
    EXPECT_EQ(messages.text(), "");
}

using BlockTransfersOnFiles = vxtest::ten_byte_file;

TEST_F(BlockTransfersOnFiles, ReadAndWriteAtOffsets) {
    MFILE *handle = mfopen(path.c_str(), "rb+");
    ASSERT_NE(handle, nullptr);
    // The file holds 10 bytes, so offsets 10 and 11 become zeros and it grows to 15. The read of 6
    // from offset 9 then spans the last digit, the gap and XYZ, while a read from 13 finds only 15
    // - 13 = 2 bytes.
    EXPECT_EQ(write_at_offset(handle, "data.bin", "XYZ", 3, 12), VX_OK); // past the end: a gap
    std::array<char, 6> out{};
    uint32_t got = 0;
    EXPECT_EQ(read_at_offset(handle, 6, 9, out.data(), &got), VX_OK);
    EXPECT_EQ(std::string(out.data(), 6), std::string("9\0\0XYZ", 6));
    EXPECT_EQ(read_at_offset(handle, 6, 13, out.data(), &got), VX_ERR_END_OF_DATA);
    EXPECT_EQ(got, 2u);
    mfclose(handle);
}

TEST_F(BlockTransfersOnFiles, ReadErrorOfTheSystemIsReported) {
    MFILE *handle = mfopen(path.c_str(), "wb"); // not readable
    ASSERT_NE(handle, nullptr);
    std::array<char, 4> out{};
    uint32_t got = 9;
    vxtest::message_capture messages;
    // The seek to 0 works on this stream, so the read itself fails. That must come back as
    // VX_ERR_READ, not as the end of the data, and the count drops from 9 to 0.
    EXPECT_EQ(read_at_offset(handle, 4, 0, out.data(), &got), VX_ERR_READ);
    EXPECT_EQ(messages.text(), "Error: Can't read file: Bad file descriptor\n");
    EXPECT_EQ(got, 0u);
    mfclose(handle);
}

} // namespace
