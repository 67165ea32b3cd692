// Identification from leading bytes, and opening a named image file.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <vantix/errors.h>
#include <vantix/alloc.h>
#include <vantix/buffer_reader.h>
#include <vantix/image_types.h>
#include <vantix/mfile.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_file.hpp"

namespace {

using vxtest::bytes;

// `head` padded to 50 bytes with 0x55, which starts no signature.
bytes fifty(bytes head) {
    // resize also cuts, so a head longer than 50 would lose its end. 50 is the least
    // open_image_file accepts, so these bytes serve both fixtures.
    head.resize(50, 0x55);
    return head;
}

// Runs identify_image_type on bytes in memory and reports what it leaves behind: the type, the
// reader's byte order and the reader's offset. A match sets the byte order and moves the offset
// past the signature; without a match both stay as they were.
class Identify : public vxtest::fresh_settings {
  protected:
    struct outcome {
        uint16_t type;
        uint8_t mm;
        uint32_t offset;
    };
    // Identifies `data` from `at`, with the reader's byte order preset to 7.
    outcome identify(const bytes &data, uint32_t at = 0) {
        buffer_reader reader;
        buf_init(&reader, nullptr, data.data(), static_cast<uint32_t>(data.size()), 0);
        // 7 is neither of the byte orders, 0 and 1, so finding it afterwards shows that the field
        // was not written.
        reader.byte_order_mm = 7;
        buf_skip(&reader, at);
        // Kept in a variable so that the call is finished before the byte order and offset are
        // read.
        const uint16_t type = identify_image_type(&reader);
        return {type, reader.byte_order_mm, buf_offset(&reader)};
    }
};

TEST_F(Identify, EverySignatureGivesItsTypeAndByteOrderAndIsSkipped) {
    struct row {
        bytes head;
        uint16_t type;
        uint8_t mm;
        uint32_t id_len;
    };
    // The lengths count the compared bytes alone. CRW: 2 for the order mark, 4 for the bytes after
    // it and 8 for HEAPCCDR make 14. EPS: 14 up to the first 3.0, a space and 8 for EPSF-3.0 make
    // 23, without the newline.
    const row rows[] = {
        {{0xFF, 0xD8, 0x00}, IFT_JPEG, 1, 2},
        {{'M', 'M', 0x00, '*'}, IFT_TIFF, 1, 4},
        {{'I', 'I', '*', 0x00}, IFT_TIFF, 0, 4},
        {vxtest::as_bytes("FUJIFILMCCD-RAW0201"), IFT_RAF, 1, 15},
        {vxtest::as_bytes("FUJIFILMCCD-RAW?"), IFT_RAF, 1, 15}, // the 16th byte is not compared
        {{0x00, 'M', 'R', 'M', 0x00}, IFT_MRW, 1, 4},
        {{'M', 'M', 0, 0x10, 0, 0, 'H', 'E', 'A', 'P', 'C', 'C', 'D', 'R'}, IFT_CRW, 1, 14},
        {{'I', 'I', 0x1A, 0, 0, 0, 'H', 'E', 'A', 'P', 'C', 'C', 'D', 'R'}, IFT_CRW, 0, 14},
        {vxtest::as_bytes("%!PS-Adobe-3.0 EPSF-3.0\n"), IFT_EPS, 0, 23},
        {{0xC5, 0xD0, 0xD3, 0xC6}, IFT_EPS_DOS, 0, 4},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.type);
        const outcome got = identify(fifty(r.head));
        EXPECT_EQ(got.type, r.type);
        EXPECT_EQ(got.mm, r.mm);
        EXPECT_EQ(got.offset, r.id_len);
    }
}

TEST_F(Identify, UnrecognisedBytesGiveUnknownAndLeaveTheReaderAlone) {
    // Mostly near misses: the TIFF number in the wrong order for its mark, the RAF text one letter
    // short (the filler 0x55 is U, not W), PostScript without EPSF on its first line. The empty
    // head is filler alone.
    const bytes heads[] = {
        vxtest::as_bytes("%!PS-Adobe-3.0\n%%Title: no EPSF line"),
        {0xFF, 0xD9},
        {'M', 'M', 0x2A, 0x00},
        {'I', 'I', 0x00, 0x2A},
        vxtest::as_bytes("RIFF\x10\0\0\0WAVE"),
        vxtest::as_bytes("FUJIFILMCCD-RA"),
        {},
    };
    for (const bytes &head : heads) {
        const outcome got = identify(fifty(head));
        EXPECT_EQ(got.type, IFT_UNKNOWN);
        EXPECT_EQ(got.mm, 7);
        EXPECT_EQ(got.offset, 0u);
    }
}

TEST_F(Identify, MatchesAtTheReadersPosition) {
    bytes data = fifty({0xFF, 0xD8});
    // The JPEG bytes at 0 stay in place but must not count, since matching begins at 10; the
    // offset becomes 10 + 4.
    data[10] = 0xC5, data[11] = 0xD0, data[12] = 0xD3, data[13] = 0xC6;
    EXPECT_EQ(identify(data, 10).type, IFT_EPS_DOS);
    EXPECT_EQ(identify(data, 10).offset, 14u);
}

TEST_F(Identify, OnlySignaturesThatFitInWhatRemainsCanMatch) {
    // 40 bytes into 50: the 15-byte RAF text is cut at 10, JPEG fits.
    bytes raf = fifty({});
    const std::string name = "FUJIFILMCCD-RAW";
    // Just 10 letters are copied because the data ends there; the missing 5 must make the match
    // fail, not be read from beyond the end.
    std::copy(name.begin(), name.begin() + 10, raf.begin() + 40);
    EXPECT_EQ(identify(raf, 40).type, IFT_UNKNOWN);

    bytes jpeg = fifty({});
    jpeg[40] = 0xFF, jpeg[41] = 0xD8;
    EXPECT_EQ(identify(jpeg, 40).type, IFT_JPEG);

    // A signature that ends exactly at the last byte matches.
    bytes eps = fifty({});
    const std::string line = "%!PS-Adobe-3.0 EPSF-3.0";
    std::copy(line.begin(), line.end(), eps.begin() + 27);
    EXPECT_EQ(identify(eps, 27).type, IFT_EPS);
    EXPECT_EQ(identify(eps, 27).offset, 50u);

    // No 50-byte minimum applies here: one byte is half a JPEG mark, and two are enough. That
    // minimum belongs to open_image_file.
    EXPECT_EQ(identify(bytes{0xFF}).type, IFT_UNKNOWN);
    EXPECT_EQ(identify(bytes{0xFF, 0xD8}).type, IFT_JPEG);
}

TEST_F(Identify, PositionPastTheEndMatchesNothing) {
    bytes data = fifty({0xFF, 0xD8});
    global_options.quiet = 1;
    // 50 - 60 as an unsigned count would be 4294967286 and let every signature fit, so a position
    // beyond the end has to mean nothing is left.
    EXPECT_EQ(identify(data, 60).type, IFT_UNKNOWN);
}

// Without a message handler the trace goes to the real standard output.
TEST_F(Identify, TracePrintsTheLineAndAnEmptyLineOnStdout) {
    global_options.trace = 1;
    // Each capture has to be ended by GetCapturedStdout before the next begins, since GoogleTest
    // allows one capture of standard output at a time.
    testing::internal::CaptureStdout();
    identify(fifty({0xFF, 0xD8}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Image file type 2 (JPEG), id_len 2, byte_order_mm 1\n\n");

    testing::internal::CaptureStdout();
    identify(fifty({'I', 'I', '*', 0}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Image file type 3 (TIFF), id_len 4, byte_order_mm 0\n\n");

    testing::internal::CaptureStdout();
    identify(fifty({}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Identify, NoTraceWithoutTheFlag) {
    vxtest::message_capture messages;
    identify(fifty({0xFF, 0xD8}));
    EXPECT_EQ(messages.text(), "");
}

// Opens files by name and checks the status, type and handle given. The allocation count is
// compared before and after each test, so a test has to close the handles it gets, and
// open_image_file has to close what it opened and then refused, as the test gets no handle for it.
class OpenImageFile : public testing::Test {
  protected:
    void SetUp() override {
        vxtest::clear_global_options();
        blocks_before = exif_alloc_count();
    }
    void TearDown() override {
        EXPECT_EQ(exif_alloc_count(), blocks_before) << "a handle was left open";
        vxtest::clear_global_options();
    }
    uint32_t blocks_before = 0;
};

TEST_F(OpenImageFile, RecognisedFileIsHandedOutAtOffset0) {
    const vxtest::temp_file file(vxtest::jpeg().app1().sos().bytes);
    uint16_t type = 99;
    MFILE *handle = nullptr;
    ASSERT_EQ(open_image_file(file.c_str(), "rb", &type, &handle), VX_OK);
    EXPECT_EQ(type, IFT_JPEG);
    ASSERT_NE(handle, nullptr);
    // Identification needs the leading bytes, so the handle must still be at the start afterwards;
    // the read below then finds the JPEG mark.
    EXPECT_EQ(mftell(handle), 0);
    unsigned char first[2] = {};
    EXPECT_EQ(mfread(first, 1, 2, handle), 2u);
    EXPECT_EQ(first[0], 0xFF);
    EXPECT_EQ(mfclose(handle), 0);
}

TEST_F(OpenImageFile, FortyNineBytesAreNotEnoughFiftyAre) {
    bytes data = fifty({0xFF, 0xD8});
    data.pop_back();
    const vxtest::temp_file short_file(data);
    uint16_t type = 99;
    MFILE *handle = nullptr;
    // One byte short: the JPEG mark is there, but the file is refused and type is overwritten with
    // unknown.
    EXPECT_EQ(open_image_file(short_file.c_str(), "rb", &type, &handle), VX_ERR_NOT_IMAGE);
    EXPECT_EQ(type, IFT_UNKNOWN);
    EXPECT_EQ(handle, nullptr);

    data.push_back(0x00);
    const vxtest::temp_file full_file(data);
    ASSERT_EQ(open_image_file(full_file.c_str(), "rb", &type, &handle), VX_OK);
    EXPECT_EQ(type, IFT_JPEG);
    mfclose(handle);
}

TEST_F(OpenImageFile, EveryRecognisedTypeIsReported) {
    const std::pair<bytes, uint16_t> cases[] = {
        {{'I', 'I', '*', 0}, IFT_TIFF},
        {{0x00, 'M', 'R', 'M'}, IFT_MRW},
        {vxtest::as_bytes("FUJIFILMCCD-RAW "), IFT_RAF},
        {vxtest::as_bytes("%!PS-Adobe-3.0 EPSF-3.0"), IFT_EPS},
    };
    for (const auto &[head, expected] : cases) {
        const vxtest::temp_file file(fifty(head));
        uint16_t type = 99;
        MFILE *handle = nullptr;
        ASSERT_EQ(open_image_file(file.c_str(), "rb", &type, &handle), VX_OK);
        EXPECT_EQ(type, expected);
        // The signatures take 4 to 23 bytes, yet the handle stands at 0 in each case.
        EXPECT_EQ(mftell(handle), 0);
        mfclose(handle);
    }
}

TEST_F(OpenImageFile, UnrecognisedFileIsClosedAsNotAnImage) {
    const vxtest::temp_file file(fifty(vxtest::as_bytes("%!PS-Adobe-3.0\n")));
    uint16_t type = 99;
    MFILE *handle = nullptr;
    vxtest::message_capture messages;
    // A readable file of another kind is an ordinary answer, so no message is printed. That it was
    // closed is checked by the count in TearDown.
    EXPECT_EQ(open_image_file(file.c_str(), "rb", &type, &handle), VX_ERR_NOT_IMAGE);
    EXPECT_EQ(messages.text(), "");
    EXPECT_EQ(type, IFT_UNKNOWN);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(OpenImageFile, EmptyFileIsNotAnImage) {
    const vxtest::temp_file file({});
    uint16_t type = 99;
    MFILE *handle = nullptr;
    EXPECT_EQ(open_image_file(file.c_str(), "rb", &type, &handle), VX_ERR_NOT_IMAGE);
    EXPECT_EQ(type, IFT_UNKNOWN);
}

TEST_F(OpenImageFile, MissingFileIsAnOpenFailureWithAMessage) {
    const std::string path = testing::TempDir() + "vantix_no_such_file.jpg";
    uint16_t type = 99;
    MFILE *handle = nullptr;
    vxtest::message_capture messages;
    // A failed open has its own status, so a caller can tell it from a file that opened but is not
    // an image.
    EXPECT_EQ(open_image_file(path.c_str(), "rb", &type, &handle), VX_ERR_OPEN);
    EXPECT_EQ(messages.take(), "Error: Can't open file " + path + ": No such file or directory\n");
    EXPECT_EQ(type, IFT_UNKNOWN);
    EXPECT_EQ(handle, nullptr);

    global_options.quiet = 1;
    EXPECT_EQ(open_image_file(path.c_str(), "rb", &type, &handle), VX_ERR_OPEN);
    EXPECT_EQ(messages.take(), "");
}

// Names that are not regular files go the plain way, with the messages of the
// step that refuses them; a pipe's name (a FIFO) is not even opened, so its
// bytes stay unread.
TEST_F(OpenImageFile, NamesThatAreNotRegularFilesAreNotImages) {
    const vxtest::temp_dir dir;
    std::array<int, 2> ends{};
    ASSERT_EQ(pipe(ends.data()), 0);
    const bytes jpeg = fifty({0xFF, 0xD8});
    // 50 bytes fit in the pipe's buffer, so this write returns without a reader. They would pass
    // as a JPEG if the pipe were read.
    ASSERT_EQ(write(ends[1], jpeg.data(), jpeg.size()), static_cast<ssize_t>(jpeg.size()));
    // The directory fails at the read, not at the open, hence its message. /dev/null ends at once
    // and /dev/zero gives bytes without a signature, both silently.
    const std::pair<std::string, std::string> cases[] = {
        {dir.path(), "Error: Can't read file: Is a directory\n"},
        {"/dev/null", ""},
        {"/dev/zero", ""},
        {"/proc/self/fd/" + std::to_string(ends[0]), ""},
    };
    for (const auto &[path, message] : cases) {
        SCOPED_TRACE(path);
        uint16_t type = 99;
        MFILE *handle = nullptr;
        vxtest::message_capture messages;
        EXPECT_EQ(open_image_file(path.c_str(), "rb", &type, &handle), VX_ERR_NOT_IMAGE);
        EXPECT_EQ(messages.text(), message);
        EXPECT_EQ(type, IFT_UNKNOWN);
        EXPECT_EQ(handle, nullptr);
    }
    bytes left(100);
    // Getting all 50 bytes shows that none were read before. Had they been taken, this read would
    // wait without end, since the write end is still open.
    EXPECT_EQ(read(ends[0], left.data(), left.size()), static_cast<ssize_t>(jpeg.size()));
    close(ends[0]);
    close(ends[1]);
}

TEST_F(OpenImageFile, TraceLineForARecognisedFileOnly) {
    global_options.trace = 1;
    const vxtest::temp_file jpeg(fifty({0xFF, 0xD8}));
    uint16_t type = 99;
    MFILE *handle = nullptr;
    vxtest::message_capture messages;
    ASSERT_EQ(open_image_file(jpeg.c_str(), "rb", &type, &handle), VX_OK);
    EXPECT_EQ(messages.kinds(), "trace");
    EXPECT_EQ(messages.take(), "Image file type 2 (JPEG), id_len 2, byte_order_mm 1\n\n");
    mfclose(handle);

    // take emptied the capture above, so empty text here means that the second file added no trace
    // line.
    const vxtest::temp_file other(fifty({}));
    EXPECT_EQ(open_image_file(other.c_str(), "rb", &type, &handle), VX_ERR_NOT_IMAGE);
    EXPECT_EQ(messages.text(), "");
}

} // namespace
