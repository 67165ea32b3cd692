// The descriptor layer: five slots, lowest free slot first, open modes and
// invalid descriptors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <vantix/mfile.h>

#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/ten_byte_file.hpp"
#include "vantix/diag/alloc_testing.hpp"

namespace {

// Keeps track of the descriptors a test opens and closes what is left, so
// the process-wide table is empty again after every test.
class Descriptors : public vxtest::ten_byte_file {
  protected:
    void SetUp() override {
        ten_byte_file::SetUp();
        // The tests expect exact slot numbers, so a descriptor left over from an earlier test must
        // stop this one before its body runs.
        ASSERT_EQ(mfindfd(), 0);
    }
    void TearDown() override {
        // This calls mclose directly because the fixture's close() erases from open_fds, which
        // would invalidate the iterator of this loop.
        for (const int fd : open_fds)
            mclose(fd);
        EXPECT_EQ(mfindfd(), 0);
        ten_byte_file::TearDown();
    }
    int keep(int fd) {
        // A failed open's -1 is passed through but not recorded, so tests can wrap calls they
        // expect to fail without TearDown closing an invalid descriptor.
        if (fd >= 0) open_fds.insert(fd);
        return fd;
    }
    // Closes early and forgets the descriptor, so that TearDown doesn't close it a second time.
    // Inside the fixture this name hides the POSIX close.
    void close(int fd) {
        mclose(fd);
        open_fds.erase(fd);
    }
    // Capacity 10 with 4 valid bytes. Descriptors opened this way share the one buffer, but each
    // has its own position.
    int open_memory() { return keep(mopen_memfile(memory.data(), 10, 4)); }
    // Runs an action and returns what the library said meanwhile.
    static std::string said_by(const std::function<void()> &action) {
        // The capture lasts just for the action, so messages from the surrounding test don't mix
        // into the returned text.
        vxtest::message_capture messages;
        action();
        return messages.text();
    }

    std::array<char, 10> memory{'a', 'b', 'c', 'd'};
    std::set<int> open_fds;
};

TEST_F(Descriptors, FiveSlotsThenASilentFailure) {
    // mfindfd reports the slot the next open will take without reserving it, hence the same number
    // twice in each round.
    for (int expected = 0; expected < 5; ++expected) {
        EXPECT_EQ(mfindfd(), expected);
        EXPECT_EQ(open_memory(), expected);
    }
    EXPECT_EQ(mfindfd(), -1);
    int sixth = 0;
    // A full table gives -1 with no message, unlike an open that fails for another reason. The
    // variable starts at 0, so the -1 must come from the call.
    EXPECT_EQ(said_by([&] { sixth = keep(mopen(path.c_str(), 0)); }), "");
    EXPECT_EQ(sixth, -1);
    EXPECT_EQ(said_by([&] { sixth = keep(mopen_memfile(memory.data(), 10, 4)); }), "");
    EXPECT_EQ(sixth, -1);
}

TEST_F(Descriptors, LowestFreeSlotIsReused) {
    for (int i = 0; i < 5; ++i)
        open_memory();
    close(2);
    close(4);
    // With slots 0, 1 and 3 still taken, the file gets 2 and the memory buffer gets 4: both kinds
    // of open draw from one table.
    EXPECT_EQ(keep(mopen(path.c_str(), 0)), 2);
    EXPECT_EQ(open_memory(), 4);
}

TEST_F(Descriptors, TransfersGoThroughTheHandle) {
    const int fd = keep(mopen(path.c_str(), O_RDWR));
    ASSERT_EQ(fd, 0);
    // Traced on "0123456789": seek to 4, read "456", which leaves the position at 7, then
    // overwrite bytes 7 and 8. One before the end of 10 bytes is 9.
    EXPECT_EQ(mseek(fd, 4, SEEK_SET), 4);
    std::array<char, 3> out{};
    EXPECT_EQ(mread(fd, out.data(), 3), 3);
    EXPECT_EQ(std::string(out.data(), 3), "456");
    EXPECT_EQ(mtell(fd), 7);
    EXPECT_EQ(mwrite(fd, "XY", 2), 2);
    EXPECT_EQ(mseek(fd, -1, SEEK_END), 9);
    close(fd);
    // The read-back follows the close, since written bytes may stay buffered until then.
    EXPECT_EQ(vxtest::read_file(path), "0123456XY9");
}

TEST_F(Descriptors, SeekReturnsTheNewOffsetOrMinusOne) {
    const int fd = open_memory();
    EXPECT_EQ(mseek(fd, 5, SEEK_SET), 5);
    // Offset 7 lies past the 4 valid bytes but within the capacity of 10, so the seek is accepted.
    EXPECT_EQ(mseek(fd, 2, SEEK_CUR), 7);
    global_options.quiet = 1;
    // An absolute seek to the capacity itself is refused, and the position stays at 7.
    EXPECT_EQ(mseek(fd, 10, SEEK_SET), -1);
    EXPECT_EQ(mtell(fd), 7);
}

TEST_F(Descriptors, ReadOnlyOpensWithoutWriting) {
    const int fd = keep(mopen(path.c_str(), 0));
    ASSERT_GE(fd, 0);
    // The descriptor is valid, so the failed transfer shows as 0 bytes written; -1 is the answer
    // for an invalid descriptor.
    EXPECT_EQ(mwrite(fd, "X", 1), 0);
    close(fd);
    EXPECT_EQ(vxtest::read_file(path), "0123456789");
}

TEST_F(Descriptors, ReadWriteOpensAnExistingFileUntouched) {
    const int fd = keep(mopen(path.c_str(), O_RDWR));
    ASSERT_GE(fd, 0);
    // The position starts at 0, so this replaces the first byte and leaves the other nine.
    EXPECT_EQ(mwrite(fd, "X", 1), 1);
    close(fd);
    EXPECT_EQ(vxtest::read_file(path), "X123456789");

    // Write-only without O_CREAT or O_TRUNC opens "rb+" as well: no truncation.
    const int write_only = keep(mopen(path.c_str(), O_WRONLY));
    ASSERT_GE(write_only, 0);
    EXPECT_EQ(mseek(write_only, 9, SEEK_SET), 9);
    EXPECT_EQ(mwrite(write_only, "Z", 1), 1);
    close(write_only);
    EXPECT_EQ(vxtest::read_file(path), "X12345678Z");

    int missing = 0;
    // Without O_CREAT a missing file is an error, not a reason to create one.
    EXPECT_EQ(said_by([&] { missing = keep(mopen(dir.file("missing").c_str(), O_RDWR)); }),
              "Error: can't open file in mopen (mfopen failed)\n");
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(mfindfd(), 0); // the slot stays empty
}

TEST_F(Descriptors, CreateOrTruncateOpensForWritingAndReading) {
    // O_TRUNC empties the ten-byte file on opening, so "new" is all that remains at the end.
    const int fd = keep(mopen(path.c_str(), O_WRONLY | O_TRUNC));
    ASSERT_GE(fd, 0);
    EXPECT_EQ(mtell(fd), 0);
    EXPECT_EQ(mwrite(fd, "new", 3), 3);
    EXPECT_EQ(mseek(fd, 0, SEEK_SET), 0);
    std::array<char, 3> out{};
    EXPECT_EQ(mread(fd, out.data(), 3), 3); // "wb+" reads too
    close(fd);
    EXPECT_EQ(vxtest::read_file(path), "new");

    const std::string created = dir.file("created.bin");
    const int other = keep(mcreat(created.c_str(), O_WRONLY));
    ASSERT_GE(other, 0);
    EXPECT_EQ(mwrite(other, "ok", 2), 2);
    close(other);
    EXPECT_EQ(vxtest::read_file(created), "ok");
}

TEST_F(Descriptors, FlagsWithoutWriteAccessAreUnsupported) {
    int fd = 0;
    EXPECT_EQ(said_by([&] { fd = keep(mopen(path.c_str(), O_CREAT)); }),
              "Unsupported mode flags detected in mopen, 0x40\n");
    EXPECT_EQ(fd, -1);
    // mcreat adds O_CREAT and O_TRUNC to the caller's flags: 0x40 + 0x200 gives the 0x240 in the
    // message.
    EXPECT_EQ(said_by([&] { fd = keep(mcreat(path.c_str(), 0)); }),
              "Unsupported mode flags detected in mopen, 0x240\n");
    EXPECT_EQ(fd, -1);
    // The flags are refused before the file is touched, so even the request with O_TRUNC leaves
    // the content whole.
    EXPECT_EQ(vxtest::read_file(path), "0123456789");
    global_options.quiet = 1;
    EXPECT_EQ(said_by([&] { fd = keep(mopen(path.c_str(), O_CREAT)); }), "");
    EXPECT_EQ(fd, -1);
}

TEST_F(Descriptors, InvalidMemoryParametersLeaveTheSlotEmpty) {
    vxtest::message_capture messages;
    // A length of 5 exceeds the capacity of 4. The memory file layer reports the bad parameters
    // first, then the descriptor layer reports its failed open.
    const int fd = keep(mopen_memfile(memory.data(), 4, 5));
    EXPECT_EQ(fd, -1);
    const std::string err = messages.text();
    // The buffer's address sits between the matched start and end of the message and differs from
    // run to run.
    EXPECT_THAT(err,
                testing::StartsWith("Internal Error: Invalid params passed to mfopen_memfile("));
    EXPECT_THAT(err, testing::EndsWith(",4, 5)\nError: can't open file in mopen_memfile\n"));
    EXPECT_EQ(messages.kinds(), "internal error");
    EXPECT_EQ(mfindfd(), 0);
}

TEST_F(Descriptors, HandleAllocationFailureIsReportedByBothLayers) {
    // Makes the next allocation fail, which is the one for the MFILE handle.
    vx::alloc_testing::fail_nth_allocation(1);
    int fd = 0;
    const std::string err = said_by([&] { fd = keep(mopen(path.c_str(), 0)); });
    EXPECT_EQ(fd, -1);
    EXPECT_THAT(err, testing::StartsWith("Can't allocate memory: Type=FH"));
    EXPECT_THAT(err, testing::EndsWith("\nError: Can't allocate MFILE handle\n"
                                       "Error: can't open file in mopen (mfopen failed)\n"));
}

TEST_F(Descriptors, InvalidDescriptorsAreReportedByEveryOperation) {
    open_memory(); // 0
    open_memory(); // 1
    char byte = 0;
    // With 0 and 1 open, these cover a negative number, two empty slots (2 and 4), the first
    // number past the five slots and one further out.
    for (const int fd : {-1, 2, 4, 5, 7}) {
        const std::string n = std::to_string(fd);
        int result = 0;
        EXPECT_EQ(said_by([&] { result = mread(fd, &byte, 1); }),
                  "mread called with invalid fd (" + n + ")\n");
        EXPECT_EQ(result, -1);
        EXPECT_EQ(said_by([&] { result = mwrite(fd, &byte, 1); }),
                  "mwrite called with invalid fd (" + n + ")\n");
        EXPECT_EQ(result, -1);
        EXPECT_EQ(said_by([&] { result = mtell(fd); }),
                  "mtell called with invalid fd (" + n + ")\n");
        EXPECT_EQ(result, -1);
        EXPECT_EQ(said_by([&] { result = mseek(fd, 0, SEEK_SET); }),
                  "mseek called with invalid fd (" + n + ")\n");
        EXPECT_EQ(result, -1);
        EXPECT_EQ(said_by([&] { mclose(fd); }), "mclose called with invalid fd (" + n + ")\n");
    }
    // Quiet drops the message, while the -1 result stays.
    global_options.quiet = 1;
    EXPECT_EQ(said_by([&] { mclose(7); }), "");
    EXPECT_EQ(mread(-1, &byte, 1), -1);
}

TEST_F(Descriptors, ClosedDescriptorIsInvalid) {
    const int fd = open_memory();
    close(fd);
    // The number is 0 because the fixture starts with an empty table, so the first open takes slot
    // 0.
    EXPECT_EQ(said_by([&] { mclose(fd); }), "mclose called with invalid fd (0)\n");
}

} // namespace
