// Copying between handles in passes of 256 KiB.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "support/random_text.hpp"
#include "support/temp_dir.hpp"

namespace {

// Runs copy_file_data between streams and memory handles and checks the result, the bytes and
// where both ends stand afterwards. A count of 0 copies to the end of the source; any other count
// is a demand, and a source that can't meet it gives VX_ERR_END_OF_DATA. Data moves in passes of
// this many bytes, each read completely before any of it is written, so a failure leaves the
// earlier passes in the destination. The later tests make the destination fail, or replace its
// stream to count the bytes.
constexpr uint32_t pass = 262144;

using vxtest::random_text;

// The memory handles work directly on the bytes of the strings, so a string must neither be
// resized nor destroyed before its handle is closed.
class CopyFileData : public vxtest::fresh_settings {
  protected:
    // Memory handle over `storage`, holding `length` bytes.
    static MFILE *memory_file(std::string &storage, std::size_t length) {
        // The capacity is the full size of the string and `length` the part that counts as data: 0
        // gives an empty destination with room for the whole string.
        return mfopen_memfile(storage.data(), static_cast<int32_t>(storage.size()),
                              static_cast<int32_t>(length));
    }
    static int32_t length_of(MFILE *handle) {
        // The strings are filled to full size beforehand, so only the distance to data_end tells
        // how much was written.
        return static_cast<int32_t>(handle->data_end - handle->base);
    }
};

TEST_F(CopyFileData, FileToFileToTheEndByteForByte) {
    vxtest::temp_dir dir;
    const std::string data = random_text(600000);
    vxtest::write_file(dir.file("in"), data);
    MFILE *source = mfopen(dir.file("in").c_str(), "rb");
    MFILE *destination = mfopen(dir.file("out").c_str(), "wb+");
    ASSERT_TRUE(source && destination);
    EXPECT_EQ(copy_file_data(source, destination, 0), VX_OK);
    EXPECT_EQ(mftell(source), 600000);
    EXPECT_EQ(mfclose(source), 0);
    // The destination must be closed before the file is read back, since its last bytes may still
    // sit in the stream's buffer.
    EXPECT_EQ(mfclose(destination), 0);
    EXPECT_TRUE(vxtest::read_file(dir.file("out")) == data);
}

TEST_F(CopyFileData, MemoryToMemoryWithACountByteForByte) {
    const std::string data = random_text(600000);
    std::string in = data;
    std::string out(600000, '\0');
    MFILE *source = memory_file(in, in.size());
    MFILE *destination = memory_file(out, 0);
    EXPECT_EQ(copy_file_data(source, destination, 600000), VX_OK);
    EXPECT_EQ(length_of(destination), 600000);
    EXPECT_TRUE(out == data);
    mfclose(source);
    mfclose(destination);
}

TEST_F(CopyFileData, CopiesBetweenTheCurrentPositions) {
    std::string in = random_text(1000);
    std::string out(100, '-');
    MFILE *source = memory_file(in, in.size());
    MFILE *destination = memory_file(out, 100);
    ASSERT_EQ(mfseek(source, 500, SEEK_SET), 0);
    ASSERT_EQ(mfseek(destination, 10, SEEK_SET), 0);
    // Both ends start where they stand: source bytes 500 to 549 land on destination bytes 10 to
    // 59, and the data on either side stays as it was.
    EXPECT_EQ(copy_file_data(source, destination, 50), VX_OK);
    EXPECT_EQ(out.substr(0, 10), std::string(10, '-'));
    EXPECT_EQ(out.substr(10, 50), in.substr(500, 50));
    EXPECT_EQ(out.substr(60), std::string(40, '-'));
    EXPECT_EQ(mftell(source), 550);
    mfclose(source);
    mfclose(destination);
}

TEST_F(CopyFileData, ShortSourceWithACountWritesNothingOfThatPass) {
    std::string in = random_text(40);
    std::string out(200, '\0');
    MFILE *source = memory_file(in, in.size());
    MFILE *destination = memory_file(out, 0);
    // The pass asks for 100 bytes and gets 40; the shortfall is noticed before the write, so not
    // even those 40 arrive.
    EXPECT_EQ(copy_file_data(source, destination, 100), VX_ERR_END_OF_DATA);
    EXPECT_EQ(length_of(destination), 0);
    mfclose(source);
    mfclose(destination);
}

TEST_F(CopyFileData, ShortSourceKeepsTheWholePassesBeforeIt) {
    std::string in = random_text(270000);
    std::string out(300000, '\0');
    MFILE *source = memory_file(in, in.size());
    MFILE *destination = memory_file(out, 0);
    // The first pass of 262144 is complete and written. The second wants 300000 - 262144 = 37856
    // bytes but finds 7856, and these are dropped.
    EXPECT_EQ(copy_file_data(source, destination, 300000), VX_ERR_END_OF_DATA);
    EXPECT_EQ(length_of(destination), static_cast<int32_t>(pass));
    EXPECT_TRUE(out.substr(0, pass) == in.substr(0, pass));
    mfclose(source);
    mfclose(destination);
}

// The passes of a copy to the end of 600000 bytes are 262144, 262144 and
// 75712 bytes: a destination that runs out of room inside a pass shows
// where the source stood when that pass was read.
struct pass_case {
    // Capacity of the destination in bytes.
    int32_t room;
    int32_t source_after; // the source's position when the copy stops
    int result;
};

void PrintTo(const pass_case &c, std::ostream *os) {
    *os << "room " << c.room << ", source after " << c.source_after << ", result " << c.result;
}

class CopyPasses : public CopyFileData, public testing::WithParamInterface<pass_case> {};

TEST_P(CopyPasses, ReadsInPassesOf256KiB) {
    const pass_case &c = GetParam();
    std::string in = random_text(600000);
    std::string out(static_cast<std::size_t>(c.room), '\0');
    MFILE *source = memory_file(in, in.size());
    MFILE *destination = memory_file(out, 0);
    vxtest::message_capture messages;
    EXPECT_EQ(copy_file_data(source, destination, 0), c.result);
    EXPECT_EQ(messages.text(), c.result ? "Error: Data truncated in file write\n" : "");
    EXPECT_EQ(mftell(source), c.source_after);
    // A pass that doesn't fit is still written as far as the room goes, so the destination ends up
    // full to its last byte.
    EXPECT_TRUE(out == in.substr(0, static_cast<std::size_t>(c.room)));
    mfclose(source);
    mfclose(destination);
}

// The rooms lie around the borders of the passes. With 262145, the second pass is read in full, to
// 524288, before only one byte of it fits. With 524288, two passes fit exactly and the third is
// read to 600000 before its write fails. Only the room of 600000 takes everything.
INSTANTIATE_TEST_SUITE_P(Cases, CopyPasses,
                         testing::Values(pass_case{100, 262144, 12},
                                         pass_case{262144 + 1, 524288, 12},
                                         pass_case{524288, 600000, 12},
                                         pass_case{599999, 600000, 12},
                                         pass_case{600000, 600000, 0}),
                         [](const testing::TestParamInfo<pass_case> &info) {
                             return "Room" + std::to_string(info.param.room);
                         });

TEST_F(CopyFileData, CopyToTheEndOfAnEmptySourceSucceeds) {
    // One byte of capacity but a data length of 0: the 'x' is not data and must not be copied.
    std::string in(1, 'x');
    std::string out(1, '\0');
    MFILE *source = memory_file(in, 0);
    MFILE *destination = memory_file(out, 0);
    EXPECT_EQ(copy_file_data(source, destination, 0), VX_OK);
    EXPECT_EQ(length_of(destination), 0);
    mfclose(source);
    mfclose(destination);
}

TEST_F(CopyFileData, FailedWriteReportsTheSystemError) {
    std::string in = random_text(1000);
    MFILE *source = memory_file(in, in.size());
    MFILE *destination = mfopen("/dev/null", "rb"); // not writable
    ASSERT_NE(destination, nullptr);
    vxtest::message_capture messages;
    EXPECT_EQ(copy_file_data(source, destination, 0), VX_ERR_WRITE);
    EXPECT_EQ(messages.take(), "Error: Can't write to file: Bad file descriptor\n");
    global_options.quiet = 1;
    // The failed copy has already read all 1000 bytes. Without going back, the counted copy would
    // find a short source and never reach the write under test.
    ASSERT_EQ(mfseek(source, 0, SEEK_SET), 0);
    EXPECT_EQ(copy_file_data(source, destination, 10), VX_ERR_WRITE);
    EXPECT_EQ(messages.take(), "");
    mfclose(source);
    mfclose(destination);
}

// A copy to the end whose last pass reads nothing still writes that empty
// pass, so a destination that reports an error is not taken for a success.
TEST_F(CopyFileData, EmptyLastPassStillReportsAnErrorOfTheDestination) {
    std::string in = random_text(10);
    MFILE *source = memory_file(in, in.size());
    ASSERT_EQ(mfseek(source, 0, SEEK_END), 0); // nothing left to read
    MFILE *destination = mfopen("/dev/null", "rb");
    ASSERT_NE(destination, nullptr);
    ASSERT_EQ(mfwrite("x", 1, 1, destination), 0u); // sets the stream's error indicator
    vxtest::message_capture messages;
    EXPECT_EQ(copy_file_data(source, destination, 0), VX_ERR_WRITE);
    // Searching backwards from position 0 tests for a prefix; the system's reason after it is left
    // open.
    EXPECT_EQ(messages.text().rfind("Error: Can't write to file: ", 0), 0u);
    mfclose(source);
    mfclose(destination);
}

// Counts what a stream writes, without keeping it.
ssize_t count_bytes(void *cookie, const char *, size_t size) {
    *static_cast<uint64_t *>(cookie) += size;
    // Claims the whole block as taken; a smaller number would look like a write error to the
    // stream.
    return static_cast<ssize_t>(size);
}

TEST_F(CopyFileData, CopyingToTheEndStopsAt2147483647Bytes) {
    uint64_t written = 0;
    FILE *counter = fopencookie(&written, "w", {nullptr, count_bytes, nullptr, nullptr});
    ASSERT_NE(counter, nullptr);
    MFILE *source = mfopen("/dev/zero", "rb"); // never ends
    MFILE *destination = mfopen("/dev/null", "wb");
    ASSERT_TRUE(source && destination);
    // The stream being replaced is closed by hand, because from here on the handle knows only the
    // counter and mfclose closes that one.
    std::fclose(destination->fp);
    destination->fp = counter;
    EXPECT_EQ(copy_file_data(source, destination, 0), VX_OK);
    EXPECT_EQ(mfclose(destination), 0);
    // Compared only after the close, when the buffered rest has reached the counter. The limit is
    // 2^31 - 1, the largest int32_t.
    EXPECT_EQ(written, 2147483647u);
    mfclose(source);
}

} // namespace
