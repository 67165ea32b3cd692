// MFILE over stdio streams: named files and standard input.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <vantix/alloc.h>
#include <vantix/mfile.h>

#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/ten_byte_file.hpp"

namespace {

using StreamFile = vxtest::ten_byte_file;

// Of the ten bytes "0123456789", four remain at offset 6, so two elements of three bytes give one
// whole element, "678". The leftover '9' is consumed too, which is why the position is then 10 and
// not 9. From there -4 from the end gives 6, and -1 from that gives 5.
TEST_F(StreamFile, ReadsSeeksAndTellsAsStdioDoes) {
    MFILE *handle = mfopen(path.c_str(), "rb");
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle->fp, nullptr);
    std::array<char, 8> out{};
    EXPECT_EQ(mfseek(handle, 6, SEEK_SET), 0);
    EXPECT_EQ(mfread(out.data(), 3, 2, handle), 1u); // stdio counts whole elements
    EXPECT_EQ(std::string(out.data(), 3), "678");
    EXPECT_EQ(mftell(handle), 10);
    EXPECT_EQ(mfseek(handle, -4, SEEK_END), 0);
    EXPECT_EQ(mftell(handle), 6);
    EXPECT_EQ(mfseek(handle, -1, SEEK_CUR), 0);
    EXPECT_EQ(mftell(handle), 5);
    // A refused seek shows in its result alone: the error indicator must stay clear after it.
    EXPECT_NE(mfseek(handle, -20, SEEK_SET), 0);
    EXPECT_EQ(mferror(handle), 0);
    EXPECT_EQ(mfclose(handle), 0);
}

// Four bytes written at offset 8 replace "89" and lengthen the file from 10 to 12 bytes. The file
// is read back only after the close, because stdio may hold the bytes in its buffer until then.
TEST_F(StreamFile, WritesGoToTheFile) {
    MFILE *handle = mfopen(path.c_str(), "rb+");
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(mfseek(handle, 8, SEEK_SET), 0);
    EXPECT_EQ(mfwrite("ABCD", 2, 2, handle), 2u);
    EXPECT_EQ(mfclose(handle), 0);
    EXPECT_EQ(vxtest::read_file(path), "01234567ABCD");
}

TEST_F(StreamFile, ErrorIndicatorIsTheStreams) {
    MFILE *handle = mfopen(path.c_str(), "rb");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(mfwrite("x", 1, 1, handle), 0u); // not open for writing
    EXPECT_NE(mferror(handle), 0);
    mfclose(handle);
}

TEST_F(StreamFile, FailedOpenIsSilentAndKeepsTheSystemError) {
    // The count taken before the call shows that a failed open leaves no block of the library's
    // allocator behind.
    const uint32_t live = exif_alloc_count();
    vxtest::message_capture messages;
    errno = 0;
    EXPECT_EQ(mfopen(dir.file("missing").c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(messages.text(), "");
    EXPECT_EQ(exif_alloc_count(), live);
}

// The device /dev/full refuses what is written to it with ENOSPC. Three bytes fit in the stream's
// buffer, so the write succeeds and the refusal first appears when the close flushes them.
TEST_F(StreamFile, CloseReportsAFailedFlush) {
    MFILE *handle = mfopen("/dev/full", "wb");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(mfwrite("abc", 1, 3, handle), 3u); // buffered
    errno = 0;
    EXPECT_EQ(mfclose(handle), EOF);
    EXPECT_EQ(errno, ENOSPC);
}

TEST_F(StreamFile, PositionBeyond32BitsCannotBeTold) {
    const std::string big = dir.file("sparse.bin");
    {
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // 3 GiB is 3221225472, above 2147483647, the largest signed 32-bit value. Seeking by 0
        // from the end still works, and it is telling the position that fails.
        ASSERT_EQ(ftruncate(fd, 3LL << 30), 0); // 3 GiB, sparse
        ::close(fd);
    }
    MFILE *handle = mfopen(big.c_str(), "rb");
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(mfseek(handle, 0, SEEK_END), 0);
    errno = 0;
    EXPECT_EQ(mftell(handle), -1);
    EXPECT_EQ(errno, EOVERFLOW);
    mfclose(handle);
}

// The handle borrows the process's own stdin, so closing it must give back the handle's one block
// and leave the stream usable.
TEST(StandardInput, CloseLeavesStandardInputOpen) {
    const uint32_t live = exif_alloc_count();
    MFILE *handle = mfopen_stdin();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->fp, stdin);
    EXPECT_EQ(exif_alloc_count(), live + 1);
    EXPECT_EQ(mfclose(handle), 0);
    EXPECT_EQ(exif_alloc_count(), live);
    // F_GETFD fails with -1 on a closed descriptor, so any other result shows that descriptor 0 is
    // still open.
    EXPECT_NE(fcntl(STDIN_FILENO, F_GETFD), -1);
    EXPECT_EQ(std::ferror(stdin), 0);
}

} // namespace
