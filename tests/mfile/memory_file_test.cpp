// MFILE over a caller's memory buffer: every boundary of reads, writes and
// seeks, the error indicator and the open checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/mfile.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "vantix/diag/alloc_testing.hpp"

namespace {

using testing::EndsWith;
using testing::StartsWith;

// A memory file of capacity 10 holding "abcd", over a buffer whose spare
// room is filled with '.'.
class MemoryFile : public testing::Test {
  protected:
    void SetUp() override {
        // Options are global, so a quiet flag set by an earlier test would otherwise suppress the
        // messages checked here.
        vxtest::clear_global_options();
        buffer.fill('.');
        std::memcpy(buffer.data(), "abcd", 4);
        handle = mfopen_memfile(buffer.data(), 10, 4);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        // A test that closes the handle itself sets it to null, which keeps this from closing it
        // twice.
        if (handle) {
            EXPECT_EQ(mfclose(handle), 0);
        }
    }
    // Returns the whole capacity, not just the valid data, so tests also see bytes that should
    // have stayed untouched.
    std::string contents() const { return {buffer.begin(), buffer.begin() + 10}; }
    // Measured from the handle's pointers, because mftell gives the position, which can lie before
    // or beyond the end of the data.
    int32_t valid_length() const { return static_cast<int32_t>(handle->data_end - handle->base); }

    // Seeks and returns what the seek said: a refusal is an internal error.
    std::string seek_message(int32_t offset, int whence, int *result) {
        vxtest::message_capture messages;
        *result = mfseek(handle, offset, whence);
        // An accepted seek must say nothing, and a refused one must give exactly one message of
        // the internal kind.
        EXPECT_EQ(messages.kinds(), messages.text().empty() ? "" : "internal");
        return messages.text();
    }

    std::array<char, 10> buffer{};
    MFILE *handle = nullptr;
};

TEST_F(MemoryFile, OpenSetsUpTheHandle) {
    // No stdio stream stands behind a memory handle; the pointers below describe it completely.
    EXPECT_EQ(handle->fp, nullptr);
    EXPECT_EQ(handle->capacity, 10);
    EXPECT_EQ(handle->base, reinterpret_cast<unsigned char *>(buffer.data()));
    EXPECT_EQ(handle->pos, handle->base);
    EXPECT_EQ(handle->data_end, handle->base + 4);
    EXPECT_EQ(handle->limit, handle->base + 10);
    EXPECT_EQ(handle->error, 0);
    EXPECT_EQ(mftell(handle), 0);
}

TEST_F(MemoryFile, HandleIsATaggedBlockReleasedByClose) {
    // The allocator keeps a 16-byte header in front of the block, and its first four bytes end in
    // the handle's type, FH.
    const auto *header = reinterpret_cast<const unsigned char *>(handle) - 16;
    EXPECT_EQ(std::string(header, header + 4), "EXFH");
    const uint32_t live = exif_alloc_count();
    EXPECT_EQ(mfclose(handle), 0);
    // Keeps TearDown from closing the released handle again.
    handle = nullptr;
    EXPECT_EQ(exif_alloc_count(), live - 1);
    EXPECT_EQ(contents(), "abcd......"); // the buffer is left alone
}

TEST_F(MemoryFile, ReadStopsAtTheEndOfTheData) {
    std::array<char, 8> out{};
    EXPECT_EQ(mfread(out.data(), 1, 8, handle), 4u);
    EXPECT_EQ(std::string(out.data(), 4), "abcd");
    EXPECT_EQ(mftell(handle), 4);
    // Refilled so that a second read, now at the end of the data, would show if it stored
    // anything.
    out.fill('x');
    EXPECT_EQ(mfread(out.data(), 1, 8, handle), 0u);
    EXPECT_EQ(out[0], 'x');
}

TEST_F(MemoryFile, ShortReadCopiesAPartialElementButCountsWholeOnes) {
    std::memcpy(buffer.data(), "0123456789", 10);
    // A second handle over the same buffer, with all ten bytes valid. The fixture's own handle
    // stays open beside it.
    MFILE *full = mfopen_memfile(buffer.data(), 10, 10);
    ASSERT_EQ(mfseek(full, 4, SEEK_SET), 0);
    std::array<char, 12> out{};
    // From position 4 there are 6 bytes left of the 12 requested. All 6 are copied and the
    // position moves by 6, but 6 / 4 makes one whole element.
    EXPECT_EQ(mfread(out.data(), 4, 3, full), 1u);
    EXPECT_EQ(std::string(out.data(), 6), "456789");
    EXPECT_EQ(full->pos, full->data_end);
    mfclose(full);
}

TEST_F(MemoryFile, ExactReadReturnsTheCountAndAdvances) {
    std::array<char, 4> out{};
    EXPECT_EQ(mfread(out.data(), 2, 2, handle), 2u);
    EXPECT_EQ(std::string(out.data(), 4), "abcd");
    EXPECT_EQ(mftell(handle), 4);
}

TEST_F(MemoryFile, ReadBeyondTheDataCopiesNothing) {
    // Position 7 is beyond the 4 bytes of data yet inside the capacity. Reading there is an
    // ordinary end of data: nothing is copied, the position isn't pulled back and no error is set.
    ASSERT_EQ(mfseek(handle, 7, SEEK_SET), 0);
    std::array<char, 4> out{'x', 'x', 'x', 'x'};
    EXPECT_EQ(mfread(out.data(), 1, 4, handle), 0u);
    EXPECT_EQ(std::string(out.data(), 4), "xxxx");
    EXPECT_EQ(mftell(handle), 7);
    EXPECT_EQ(mferror(handle), 0);
}

TEST_F(MemoryFile, ZeroSizeOrCountTransfersNothing) {
    std::array<char, 4> out{};
    EXPECT_EQ(mfread(out.data(), 0, 4, handle), 0u);
    EXPECT_EQ(mfread(out.data(), 4, 0, handle), 0u);
    EXPECT_EQ(mfwrite("zz", 0, 2, handle), 0u);
    EXPECT_EQ(mfwrite("zz", 2, 0, handle), 0u);
    // Size 0 and count 0 are tried separately for both directions; none of the four calls may move
    // the position or change a byte.
    EXPECT_EQ(mftell(handle), 0);
    EXPECT_EQ(contents(), "abcd......");
}

TEST_F(MemoryFile, HugeElementCountsDoNotWrapAround) {
    const std::size_t huge = SIZE_MAX / 2 + 1; // huge * 2 wraps to 0
    std::array<char, 10> out{};
    // A byte count taken from the wrapped product would be 0 and copy nothing. The position of 4
    // afterwards shows that the request was cut to the data available instead.
    EXPECT_EQ(mfread(out.data(), huge, 2, handle), 0u); // copies the 4 bytes, no whole element
    EXPECT_EQ(mftell(handle), 4);
    // The 6 bytes of room can't hold one element of this size, so nothing is stored and the
    // position stays at 4.
    EXPECT_EQ(mfwrite(out.data(), huge, 2, handle), 0u);
    EXPECT_EQ(mfwrite(out.data(), 2, huge, handle), 3u); // the 6 bytes of room: 3 elements
    EXPECT_EQ(mftell(handle), 10);
}

TEST_F(MemoryFile, WriteStoresWholeElementsUpToTheLimit) {
    // Ten bytes of room take two of the three 4-byte elements. Unlike a read, a write never leaves
    // part of an element behind.
    EXPECT_EQ(mfwrite("ABCDEFGHIJKL", 4, 3, handle), 2u);
    EXPECT_EQ(contents(), "ABCDEFGH..");
    EXPECT_EQ(valid_length(), 8);
    EXPECT_EQ(mftell(handle), 8);
    EXPECT_EQ(mfwrite("WXYZ", 4, 1, handle), 0u); // 2 bytes of room: no partial element
    EXPECT_EQ(contents(), "ABCDEFGH..");
    // The same 2 bytes of room do take one element once the element size is 2.
    EXPECT_EQ(mfwrite("WXYZ", 2, 2, handle), 1u);
    EXPECT_EQ(contents(), "ABCDEFGHWX");
    EXPECT_EQ(valid_length(), 10);
}

TEST_F(MemoryFile, WriteWithThreeBytesOfRoomStoresNothing) {
    ASSERT_EQ(mfseek(handle, 7, SEEK_SET), 0);
    // Cleared first so that ENOSPC below must come from this write.
    errno = 0;
    EXPECT_EQ(mfwrite("ABCDEFGHIJKL", 4, 3, handle), 0u);
    EXPECT_EQ(contents(), "abcd......");
    // Seeking to 7 didn't extend the data, and neither did the failed write.
    EXPECT_EQ(valid_length(), 4);
    EXPECT_EQ(errno, ENOSPC);
}

TEST_F(MemoryFile, WriteInsideTheDataKeepsItsLength) {
    EXPECT_EQ(mfwrite("XY", 1, 2, handle), 2u);
    EXPECT_EQ(contents(), "XYcd......");
    // The end of the data moves only when a write finishes beyond it; this one stops at 2 of 4.
    EXPECT_EQ(valid_length(), 4);
}

TEST_F(MemoryFile, WriteBeyondTheDataExtendsItAndKeepsTheGap) {
    ASSERT_EQ(mfseek(handle, 8, SEEK_SET), 0);
    EXPECT_EQ(mfwrite("XY", 1, 2, handle), 2u);
    // The write ends at 10, so bytes 4 to 7 now count as data too. They keep whatever the buffer
    // held, here dots, and aren't zeroed.
    EXPECT_EQ(valid_length(), 10);
    EXPECT_EQ(contents(), "abcd....XY");
    // SEEK_END now measures from the new end of the data, 10, where it was 4 before the write.
    ASSERT_EQ(mfseek(handle, 0, SEEK_END), 0);
    EXPECT_EQ(mftell(handle), 10);
}

// One seek on the fixture's file. An accepted seek has an empty message.
struct seek_case {
    const char *name;
    int32_t start; // position before the seek
    int32_t offset;
    int whence;
    int32_t target; // expected position, or -1 for a refusal
    const char *message;
};

// GoogleTest finds this by argument type and shows the case's name in failures instead of its raw
// bytes.
void PrintTo(const seek_case &c, std::ostream *os) {
    *os << c.name;
}

// The limit is treated differently by whence: an absolute seek to 10 is refused, while a relative
// one may land there, as 3 + 7 from the position or 4 + 6 from the end of the data. The INT32_MAX
// and INT32_MIN cases would overflow 32-bit addition or negation, and must still be refused on the
// correct side.
class MemoryFileSeek : public MemoryFile, public testing::WithParamInterface<seek_case> {};

TEST_P(MemoryFileSeek, AcceptsOrRefuses) {
    const seek_case &c = GetParam();
    ASSERT_EQ(mfseek(handle, c.start, SEEK_SET), 0);
    errno = 0;
    // A value mfseek doesn't return in these cases, so an unset result can't pass as 0 or 1.
    int result = -7;
    EXPECT_EQ(seek_message(c.offset, c.whence, &result), c.message);
    if (c.target >= 0) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(mftell(handle), c.target);
        EXPECT_EQ(mferror(handle), 0);
    } else {
        // A refusal returns 1, leaves the position alone and records 22, the number of EINVAL,
        // both in the handle and in errno.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(mftell(handle), c.start);
        EXPECT_EQ(mferror(handle), 22);
        EXPECT_EQ(errno, EINVAL);
    }
}

// Capacity 10, 4 bytes of data.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryFileSeek,
    testing::Values(
        seek_case{"SetInside", 3, 9, SEEK_SET, 9, ""},
        seek_case{"SetToLimitIsRefused", 3, 10, SEEK_SET, -1,
                  "Internal Error: Attempt to seek past end of memfile (SEEK_SET 10)\n"},
        seek_case{"SetBeforeStart", 3, -1, SEEK_SET, -1,
                  "Internal Error: Attempt to seek before start of memfile (SEEK_SET -1)\n"},
        seek_case{"SetMostNegative", 3, INT32_MIN, SEEK_SET, -1,
                  "Internal Error: Attempt to seek before start of memfile (SEEK_SET "
                  "-2147483648)\n"},
        seek_case{"CurToLimit", 3, 7, SEEK_CUR, 10, ""},
        seek_case{"CurBack", 3, -3, SEEK_CUR, 0, ""},
        seek_case{"CurPastLimit", 3, 8, SEEK_CUR, -1,
                  "Internal Error: Attempt to seek past end of memfile (SEEK_CUR 8)\n"},
        seek_case{"CurBeforeStart", 3, -4, SEEK_CUR, -1,
                  "Internal Error: Attempt to seek before start of memfile (SEEK_CUR -4)\n"},
        seek_case{"CurLargest", 3, INT32_MAX, SEEK_CUR, -1,
                  "Internal Error: Attempt to seek past end of memfile (SEEK_CUR 2147483647)\n"},
        seek_case{"EndToLimit", 0, 6, SEEK_END, 10, ""},
        seek_case{"EndPastLimit", 0, 7, SEEK_END, -1,
                  "Internal Error: Attempt to seek past end of memfile (SEEK_END 7)\n"},
        seek_case{"EndToStart", 9, -4, SEEK_END, 0, ""},
        seek_case{"EndBeforeStart", 9, -5, SEEK_END, -1,
                  "Internal Error: Attempt to seek before start of memfile (SEEK_END -5)\n"},
        seek_case{"EndMostNegative", 9, INT32_MIN, SEEK_END, -1,
                  "Internal Error: Attempt to seek before start of memfile (SEEK_END "
                  "-2147483648)\n"},
        seek_case{"InvalidWhence", 3, 0, 3, -1,
                  "Internal Error: Invalid whence past to mfseek(whence=3)\n"},
        seek_case{"NegativeWhence", 3, 0, -1, -1,
                  "Internal Error: Invalid whence past to mfseek(whence=-1)\n"}),
    [](const testing::TestParamInfo<seek_case> &info) { return std::string(info.param.name); });

TEST_F(MemoryFile, QuietSilencesARefusedSeekButNotItsResult) {
    global_options.quiet = 1;
    int result = 0;
    EXPECT_EQ(seek_message(10, SEEK_SET, &result), "");
    // Starts as 0 above, so the 1 proves that the seek was refused although nothing was said.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(mferror(handle), 22);
}

TEST_F(MemoryFile, ErrorIndicatorLastsUntilTheNextReadOrWrite) {
    global_options.quiet = 1;
    // Offset 20 is past the capacity of 10 and sets the indicator that the following lines track.
    ASSERT_EQ(mfseek(handle, 20, SEEK_SET), 1);
    ASSERT_EQ(mfseek(handle, 1, SEEK_SET), 0); // a good seek does not clear it
    EXPECT_EQ(mferror(handle), 22);
    char byte = 0;
    EXPECT_EQ(mfread(&byte, 1, 1, handle), 1u);
    EXPECT_EQ(mferror(handle), 0);

    // Whence 7 is invalid, which sets the indicator again, this time for a write to clear.
    ASSERT_EQ(mfseek(handle, 0, 7), 1);
    EXPECT_EQ(mferror(handle), 22);
    EXPECT_EQ(mfwrite("Z", 1, 1, handle), 1u);
    EXPECT_EQ(mferror(handle), 0);

    ASSERT_EQ(mfseek(handle, -1, SEEK_SET), 1);
    EXPECT_EQ(mfread(&byte, 0, 1, handle), 0u); // even one that transfers nothing
    EXPECT_EQ(mferror(handle), 0);
}

// One refused open: a buffer or none, with the capacity and length passed along.
struct open_case {
    const char *name;
    bool with_buffer;
    int32_t capacity;
    int32_t length;
};

void PrintTo(const open_case &c, std::ostream *os) {
    *os << c.name;
}

// Separate from MemoryFile because no handle must be open here: each case expects the open itself
// to fail.
class MemoryFileOpen : public testing::TestWithParam<open_case> {};

TEST_P(MemoryFileOpen, InvalidParametersAreRefused) {
    vxtest::clear_global_options();
    const open_case &c = GetParam();
    std::array<char, 8> storage{};
    void *buffer = c.with_buffer ? storage.data() : nullptr;
    // Compared after the call to show that a refused open leaves no allocated block behind.
    const uint32_t live = exif_alloc_count();
    vxtest::message_capture messages;
    MFILE *handle = mfopen_memfile(buffer, c.capacity, c.length);
    const std::string err = messages.text();
    EXPECT_EQ(messages.kinds(), "internal");
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(exif_alloc_count(), live);

    std::array<char, 100> expected{};
    // Built at run time because the buffer's address varies. The cast keeps its low 32 bits, and
    // the format puts a plain 0, not 0x, in front.
    std::snprintf(expected.data(), expected.size(),
                  "Internal Error: Invalid params passed to mfopen_memfile(0%x,%d, %d)\n",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(buffer)), c.capacity,
                  c.length);
    EXPECT_EQ(err, expected.data());
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoryFileOpen,
                         testing::Values(open_case{"ZeroCapacity", true, 0, 0},
                                         open_case{"LengthBeyondCapacity", true, 4, 5},
                                         open_case{"NegativeLength", true, 4, -1},
                                         open_case{"NegativeCapacity", true, -4, 0},
                                         open_case{"NoBuffer", false, 4, 0}),
                         [](const testing::TestParamInfo<open_case> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the case names have no spaces.
                             return std::string(info.param.name);
                         });

TEST(MemoryFileOpenMessage, AddressIsPrintedAsItsLow32BitsInHex) {
    vxtest::clear_global_options();
    vxtest::message_capture messages;
    // The capacity and length are valid, so the missing buffer alone causes the refusal. Its
    // address prints as "00": the format's literal 0, then 0 in hex.
    EXPECT_EQ(mfopen_memfile(nullptr, 4, 0), nullptr);
    EXPECT_EQ(messages.text(),
              "Internal Error: Invalid params passed to mfopen_memfile(00,4, 0)\n");
}

TEST(MemoryFileOpenMessage, QuietSilencesIt) {
    vxtest::clear_global_options();
    global_options.quiet = 1;
    std::array<char, 4> storage{};
    vxtest::message_capture messages;
    EXPECT_EQ(mfopen_memfile(storage.data(), 4, 5), nullptr);
    EXPECT_EQ(messages.text(), "");
    // The options outlive the test and a plain TEST has no fixture to reset them, so quiet is
    // cleared here.
    vxtest::clear_global_options();
}

TEST(MemoryFileOpenMessage, FullCapacityAndEmptyDataAreAccepted) {
    std::array<char, 4> storage{};
    // The two ends of the valid range: no data at all, and data that fills the capacity.
    for (const int32_t length : {0, 4}) {
        MFILE *handle = mfopen_memfile(storage.data(), 4, length);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->data_end - handle->base, length);
        mfclose(handle);
    }
}

TEST(MemoryFileOpenMessage, HandleAllocationFailureIsReported) {
    vxtest::clear_global_options();
    std::array<char, 4> storage{};
    // The parameters below are valid, so this injected failure of the next allocation is the sole
    // reason for the null handle.
    vx::alloc_testing::fail_nth_allocation(1);
    vxtest::message_capture messages;
    EXPECT_EQ(mfopen_memfile(storage.data(), 4, 0), nullptr);
    const std::string err = messages.text();
    EXPECT_THAT(err, StartsWith("Can't allocate memory: Type=FH, Line="));
    // The reported size is that of the MFILE handle, since the caller supplies the buffer. The
    // line number before it is left unmatched.
    EXPECT_THAT(err, EndsWith(", Size=" + std::to_string(sizeof(MFILE)) +
                              "\nError: Can't allocate MFILE handle\n"));
}

} // namespace
