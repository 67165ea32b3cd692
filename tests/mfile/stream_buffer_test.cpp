// Seeks and reads of stream handles that the stream's buffer serves without
// system calls must leave the stream exactly as the plain stdio calls would:
// every step below runs on an MFILE and, side by side, on a plain stdio stream
// over the same file, and after each one the position (through mftell and
// through the handle's own fp), the end-of-file and error indicators and the
// bytes read must agree. The handle's fp is then used directly, as a caller
// may, and must go on like the plain stream.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <vantix/mfile.h>

#include "mfile/stream_buffer.hpp"
#include "mfile/window.hpp"
#include "support/random_text.hpp"
#include "support/global_state.hpp"
#include "support/temp_dir.hpp"

namespace {

enum class op {
    seek_set,
    seek_cur,
    seek_end,
    read,
    direct_read,
    direct_ungetc,
    write,
    read_in_place
};

struct step {
    op what;
    long value; // offset, byte count, or byte to push back
};

// Bytes that tell every offset of the file apart from its neighbours.
class StreamBuffer : public vxtest::fresh_settings {
  protected:
    // Opens the same file as an MFILE and as a plain stream, runs the steps
    // on both and compares after each; finally reads the rest through the
    // handle's fp and the plain stream.
    // With `noted_at_start`, the handle is told right after the open that its
    // file is a regular one at its start, as open_image_file tells it.
    void run(const std::string &content, const char *mode, const std::vector<step> &steps,
             bool noted_at_start = false) {
        const std::string path = dir.file("data.bin");
        const std::string twin = dir.file("twin.bin");
        vxtest::write_file(path, content);
        vxtest::write_file(twin, content);
        MFILE *handle = mfopen(path.c_str(), mode);
        std::FILE *plain = std::fopen(twin.c_str(), mode);
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(plain, nullptr);
        if (noted_at_start) vx::mfile::note_regular_file_at_start(*handle);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i) + " of a " + std::to_string(content.size()) +
                         "-byte file");
            apply(steps[i], handle, plain);
            compare(handle, plain);
        }
        apply({op::direct_read, 1 << 20}, handle, plain);
        compare(handle, plain);
        EXPECT_EQ(mfclose(handle), 0);
        EXPECT_EQ(std::fclose(plain), 0);
        EXPECT_EQ(vxtest::read_file(path), vxtest::read_file(twin));
    }

  private:
    void apply(const step &s, MFILE *handle, std::FILE *plain) {
        std::vector<char> mine(
            s.what == op::read || s.what == op::direct_read || s.what == op::read_in_place ? s.value
                                                                                           : 0);
        std::vector<char> theirs(mine.size());
        const auto offset = static_cast<int32_t>(s.value);
        switch (s.what) {
        case op::seek_set:
        case op::seek_cur:
        case op::seek_end: {
            const int whence = s.what == op::seek_set   ? SEEK_SET
                               : s.what == op::seek_cur ? SEEK_CUR
                                                        : SEEK_END;
            errno = 0;
            const int result = mfseek(handle, offset, whence);
            const int my_errno = errno;
            errno = 0;
            EXPECT_EQ(result, std::fseek(plain, offset, whence));
            EXPECT_EQ(my_errno, errno);
            break;
        }
        case op::read:
            EXPECT_EQ(mfread(mine.data(), 1, mine.size(), handle),
                      std::fread(theirs.data(), 1, theirs.size(), plain));
            EXPECT_EQ(mine, theirs);
            break;
        case op::direct_read:
            EXPECT_EQ(std::fread(mine.data(), 1, mine.size(), handle->fp),
                      std::fread(theirs.data(), 1, theirs.size(), plain));
            EXPECT_EQ(mine, theirs);
            break;
        case op::direct_ungetc:
            EXPECT_EQ(std::ungetc(static_cast<int>(s.value), handle->fp),
                      std::ungetc(static_cast<int>(s.value), plain));
            break;
        case op::read_in_place: {
            // Bytes read in place are those fread gives; none read leaves the
            // handle as it was, so the plain stream does nothing either.
            const auto held = vx::mfile::read_in_place(*handle, mine.size());
            if (held.empty()) break;
            ASSERT_EQ(held.size(), mine.size());
            ASSERT_EQ(std::fread(theirs.data(), 1, theirs.size(), plain), theirs.size());
            EXPECT_TRUE(std::equal(held.begin(), held.end(),
                                   reinterpret_cast<const unsigned char *>(theirs.data())));
            ++read_in_place_served;
            break;
        }
        case op::write: {
            const std::string bytes(static_cast<std::size_t>(s.value), 'W');
            EXPECT_EQ(mfwrite(bytes.data(), 1, bytes.size(), handle),
                      std::fwrite(bytes.data(), 1, bytes.size(), plain));
            break;
        }
        }
    }

    static void compare(MFILE *handle, std::FILE *plain) {
        const long expected = std::ftell(plain);
        EXPECT_EQ(mftell(handle), expected);
        EXPECT_EQ(std::ftell(handle->fp), expected);
        EXPECT_EQ(std::feof(handle->fp) != 0, std::feof(plain) != 0);
        EXPECT_EQ(std::ferror(handle->fp) != 0, std::ferror(plain) != 0);
        EXPECT_EQ(mferror(handle) != 0, std::ferror(plain) != 0);
    }

    vxtest::temp_dir dir;

  protected:
    int read_in_place_served = 0;
};

// The walk of a JPEG file and then some: back and forth inside the first
// bytes read, to the end of what is held, beyond it within the window and
// beyond the window, across the end of the file and back.
const std::vector<step> walk = {
    {op::read, 50},           {op::seek_set, 0},  {op::seek_set, 2},       {op::read, 4},
    {op::seek_cur, 100},      {op::read, 2},      {op::seek_set, 16384},   {op::read, 2},
    {op::seek_set, 20000},    {op::read, 10},     {op::seek_set, 40},      {op::read, 30000},
    {op::seek_set, 65535},    {op::read, 4},      {op::seek_set, 70000},   {op::read, 8},
    {op::seek_set, 10},       {op::read, 4},      {op::seek_cur, -5},      {op::read, 1},
    {op::seek_cur, 0},        {op::seek_set, -1}, {op::seek_cur, -100000}, {op::seek_end, -3},
    {op::read, 10},           {op::read, 1},      {op::seek_set, 5},       {op::read, 3},
    {op::seek_set, 250000},   {op::read, 1},      {op::seek_cur, 0},       {op::seek_set, 0},
    {op::read, 300000},       {op::seek_set, 1},  {op::direct_read, 3},    {op::seek_cur, 2},
    {op::direct_ungetc, 'x'}, {op::seek_cur, 0},  {op::read, 5},           {op::direct_ungetc, 'y'},
    {op::seek_set, 3},        {op::read, 2},
};

TEST(StreamBufferFastPath, IsOnWithTheCLibraryThatItKnows) {
#if defined(__GLIBC__) && !defined(VANTIX_PLAIN_STDIO)
    EXPECT_TRUE(vx::mfile::stream_buffer_fast_path());
#else
    EXPECT_FALSE(vx::mfile::stream_buffer_fast_path());
#endif
}

TEST_F(StreamBuffer, ReadOnlyHandlesMoveAndReadAsPlainStdioDoes) {
    for (const std::size_t size : {0u, 10u, 5000u, 16384u, 70000u, 200000u})
        run(vxtest::random_text(size), "rb", walk);
}

const std::vector<step> update = {
    {op::read, 10},    {op::seek_set, 4},  {op::write, 2},    {op::seek_set, 0},
    {op::read, 8},     {op::seek_cur, 3},  {op::read, 1},     {op::seek_set, 9000},
    {op::write, 5000}, {op::seek_set, 20}, {op::read, 20},    {op::seek_end, 0},
    {op::write, 3},    {op::seek_set, 0},  {op::read, 40000},
};

TEST_F(StreamBuffer, HandlesOpenForUpdateMoveAndWriteAsPlainStdioDoes) {
    for (const std::size_t size : {10u, 30000u})
        run(vxtest::random_text(size), "rb+", update);
}

// A handle told that its regular file stands at the start serves its first
// seek and read from the buffer, and from then on goes as plain stdio does.
TEST_F(StreamBuffer, HandlesNotedAtTheStartMoveAndReadAsPlainStdioDoes) {
    for (const std::size_t size : {0u, 10u, 5000u, 70000u, 200000u})
        run(vxtest::random_text(size), "rb", walk, true);
    run(vxtest::random_text(30000), "rb+", update, true);
    run(vxtest::random_text(3000), "r", {{op::read, 50}, {op::seek_set, 0}, {op::read, 3100}},
        true);
    // Reading from the start, writing at the end.
    run(vxtest::random_text(3000), "ab+",
        {{op::read, 10}, {op::write, 5}, {op::seek_set, 0}, {op::read, 3100}, {op::seek_set, 7}},
        true);
}

// Reading in place: what the window holds or can read at once is served, as
// fread would serve it; anything else is left to the caller's own read.
TEST_F(StreamBuffer, ReadsInPlaceAreTheBytesFreadGives) {
    const std::vector<step> in_place = {
        {op::read_in_place, 50},
        {op::seek_set, 0},
        {op::read_in_place, 3000},
        {op::read_in_place, 20000},
        {op::seek_set, 10},
        {op::read_in_place, 1},
        {op::read, 5},
        {op::read_in_place, 65536},
        {op::seek_set, 60000},
        {op::read_in_place, 8000},
        {op::seek_set, 65000},
        {op::read_in_place, 600},
        {op::seek_end, -4},
        {op::read_in_place, 4},
        {op::read_in_place, 1},
        {op::seek_set, 2},
        {op::direct_ungetc, 'z'},
        {op::read_in_place, 2},
    };
    for (const std::size_t size : {0u, 10u, 5000u, 70000u, 200000u}) {
        run(vxtest::random_text(size), "rb", in_place, true);
        run(vxtest::random_text(size), "rb", in_place, false);
    }
    run(vxtest::random_text(3000), "rb+",
        {{op::read_in_place, 10}, {op::write, 3}, {op::read_in_place, 5}}, true);
    if (vx::mfile::stream_buffer_fast_path())
        EXPECT_GT(read_in_place_served, 20);
    else
        EXPECT_EQ(read_in_place_served, 0);
}

TEST_F(StreamBuffer, AnErrorIndicatorSurvivesSeeksAsWithPlainStdio) {
    // A write to a stream open for reading sets its error indicator; a seek
    // keeps it, as fseek does, and a read within the buffer does too.
    run(vxtest::random_text(1000), "rb",
        {{op::read, 10}, {op::write, 1}, {op::seek_set, 2}, {op::read, 3}, {op::seek_cur, 1}});
}

TEST_F(StreamBuffer, TheWalkReadsTheSameWithThePlainBuffer) {
    // "r" without "b", and a file that ends inside the first read.
    run(vxtest::random_text(3000), "r",
        {{op::seek_set, 2990},
         {op::read, 20},
         {op::seek_set, 3000},
         {op::read, 1},
         {op::seek_cur, -1},
         {op::read, 1}});
}

// A pipe can't seek: the first seek fails as stdio's does, and the buffer
// never serves a seek or a tell that stdio would refuse.
TEST_F(StreamBuffer, APipeRefusesSeeksAsWithPlainStdio) {
    vxtest::temp_dir fifos;
    const std::string mine_path = fifos.file("mine"), plain_path = fifos.file("plain");
    ASSERT_EQ(mkfifo(mine_path.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(plain_path.c_str(), 0600), 0);
    // Opened for reading and writing, a FIFO has a writer, so the opens below
    // don't wait for one.
    const int mine_writer = open(mine_path.c_str(), O_RDWR);
    const int plain_writer = open(plain_path.c_str(), O_RDWR);
    ASSERT_GE(mine_writer, 0);
    ASSERT_GE(plain_writer, 0);
    ASSERT_EQ(write(mine_writer, "0123456789", 10), 10);
    ASSERT_EQ(write(plain_writer, "0123456789", 10), 10);
    MFILE *handle = mfopen(mine_path.c_str(), "rb");
    std::FILE *plain = std::fopen(plain_path.c_str(), "rb");
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(plain, nullptr);

    errno = 0;
    EXPECT_EQ(mfseek(handle, 0, SEEK_SET), -1);
    EXPECT_EQ(errno, ESPIPE);
    EXPECT_EQ(std::fseek(plain, 0, SEEK_SET), -1);
    std::array<char, 4> mine{}, theirs{};
    EXPECT_EQ(mfread(mine.data(), 1, 4, handle), std::fread(theirs.data(), 1, 4, plain));
    EXPECT_EQ(mine, theirs);
    errno = 0;
    EXPECT_EQ(mftell(handle), -1);
    EXPECT_EQ(errno, ESPIPE);
    EXPECT_EQ(mfseek(handle, 0, SEEK_CUR), std::fseek(plain, 0, SEEK_CUR));
    EXPECT_EQ(mfseek(handle, 1, SEEK_SET), std::fseek(plain, 1, SEEK_SET));
    EXPECT_EQ(mfread(mine.data(), 1, 4, handle), std::fread(theirs.data(), 1, 4, plain));
    EXPECT_EQ(mine, theirs);

    mfclose(handle);
    std::fclose(plain);
    close(mine_writer);
    close(plain_writer);
}

// Read windows are few: handles beyond them keep stdio's own buffer, a closed
// handle's window goes to the next one, and every handle reads its own bytes.
TEST_F(StreamBuffer, ManyHandlesAtOnceReadTheirOwnBytes) {
    vxtest::temp_dir files;
    std::vector<std::string> contents;
    std::vector<MFILE *> handles;
    for (int i = 0; i < 6; ++i) {
        // Each file its own bytes, so that a shared buffer would show.
        contents.push_back(vxtest::random_text(100000 + static_cast<std::size_t>(i) * 37));
        contents.back().erase(0, static_cast<std::size_t>(i) * 37);
        const std::string path = files.file("data" + std::to_string(i));
        vxtest::write_file(path, contents.back());
        handles.push_back(mfopen(path.c_str(), "rb"));
        ASSERT_NE(handles.back(), nullptr);
    }
    const auto check = [&](std::size_t i, int32_t at) {
        std::array<char, 6> bytes{};
        ASSERT_EQ(mfseek(handles[i], at, SEEK_SET), 0);
        ASSERT_EQ(mfread(bytes.data(), 1, bytes.size(), handles[i]), bytes.size());
        EXPECT_EQ(std::string(bytes.data(), bytes.size()), contents[i].substr(at, bytes.size()));
        EXPECT_EQ(mftell(handles[i]), at + 6);
    };
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < handles.size(); ++i)
            check(i, static_cast<int32_t>(i * 7001 + round * 20011));
    EXPECT_EQ(mfclose(handles[1]), 0);
    handles[1] = mfopen(files.file("data1").c_str(), "rb");
    ASSERT_NE(handles[1], nullptr);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        check(i, static_cast<int32_t>(90000 - i * 3));
        check(i, static_cast<int32_t>(5 + i));
    }
    for (MFILE *handle : handles)
        EXPECT_EQ(mfclose(handle), 0);
}

} // namespace
