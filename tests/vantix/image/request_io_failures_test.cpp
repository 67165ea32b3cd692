// The typical request when the system fails under it: a destination that
// refuses every write, a source cut short after it was identified, a
// directory or a FIFO named as a file. Each gives its error code and message;
// none reports success.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_blocks.h>
#include <vantix/image_types.h>

#include "support/exif_request.hpp"
#include "support/fifo.hpp"
#include "support/full_device.hpp"
#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_file.hpp"

namespace {

using vxtest::bytes;
using vxtest::join;

// An EXIF block larger than any stdio buffer, so that what is read after a
// cut really comes from the file.
const bytes big_jpeg = vxtest::jpeg().app0().app1(vxtest::exif_payload(30000)).dqt().sos().bytes;
const bytes big_mrw = join({vxtest::mrw()
                                .block(vxtest::prd_tag, bytes(24))
                                .block(vxtest::ttw_tag, vxtest::pattern(30000))
                                .file(),
                            vxtest::pattern(100, 0xC0)});

class RequestIoFailures : public vxtest::fresh_settings {
  protected:
    vxtest::temp_dir dir;
};

TEST_F(RequestIoFailures, DestinationRefusingEveryWriteFailsEveryStepThatWrites) {
    vxtest::full_device full;
    if (!full.made()) GTEST_SKIP() << full.why_not();
    struct source_case {
        bytes image;
        int copy_result;        // exif_copy into the device, for a caller that goes on
        std::string copy_error; // how its message begins
    };
    const std::vector<source_case> cases = {
        // A small block waits in the stream's buffer until the copy hands it over.
        {vxtest::jpeg().app1().sos().bytes, VX_ERR_WRITE,
         "Error: Can't write to file: No space left on device\n"},
        // A large one is written at once, and only in part.
        {big_jpeg, VX_ERR_WRITE, "Error: Data truncated in file write\n"},
        // The MRW identifier is written after a seek, which hands over the buffer.
        {big_mrw, VX_ERR_SEEK,
         "Error: Seek failed for file write Destination File: No space left on device\n"},
    };
    for (const source_case &c : cases) {
        const vxtest::temp_file source(c.image);
        const uint32_t blocks_before = exif_alloc_count();
        vxtest::message_capture messages;
        const auto outcome = vxtest::copy_exif_to_file(source.path(), full.path());
        const std::string err = messages.take();
        EXPECT_EQ(outcome.failed_step, "create");
        EXPECT_EQ(outcome.result, VX_ERR_WRITE);
        EXPECT_EQ(err.rfind("Error: Can't write to file: No space left on device\n", 0), 0u) << err;
        EXPECT_EQ(exif_alloc_count(), blocks_before);

        // A caller that goes on after the failed start marker is stopped by
        // the copy, whatever the size of the block.
        vxtest::located_image in;
        const auto opened = vxtest::open_and_locate(source.path(), in);
        ASSERT_EQ(opened.result, VX_OK) << opened.failed_step;
        MFILE *out = mfopen(full.path().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(exif_copy(in.in, in.type, &in.found, out), c.copy_result);
        close_file(out);
        const std::string copy_err = messages.take();
        EXPECT_EQ(copy_err.rfind(c.copy_error, 0), 0u) << copy_err;
    }
}

// Opens and locates `image`, cuts the file to `keep` bytes, then copies into
// a new JPEG file. Stops at the first step that fails and says which:
// "open", "locate", "cut" (with errno), "create" or "copy".
vxtest::request_outcome copy_after_cutting(const bytes &image, off_t keep, bytes &written) {
    const vxtest::temp_file source(image);
    const vxtest::temp_file destination({});
    vxtest::located_image in;
    if (auto opened = vxtest::open_and_locate(source.path(), in); !opened.failed_step.empty())
        return opened;
    if (truncate(source.c_str(), keep) != 0) return vxtest::failed("cut", errno);
    MFILE *out = nullptr;
    if (const int result = create_output_file(destination.c_str(), IFT_JPEG, &out)) {
        if (result != VX_ERR_OPEN) close_file(out); // the handle was stored
        return vxtest::failed("create", result);
    }
    const int result = exif_copy(in.in, in.type, &in.found, out);
    close_file(out);
    written = destination.content();
    return result ? vxtest::failed("copy", result) : vxtest::request_outcome{};
}

// Whether a request got as far as the copy: the steps before it are this
// test's set-up, and one that failed stops the test.
testing::AssertionResult reached_the_copy(const vxtest::request_outcome &outcome) {
    if (outcome.failed_step.empty() || outcome.failed_step == "copy")
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the " << outcome.failed_step << " step failed with " << outcome.result;
}

// An EXIF block followed by 180 KB of other segments: when the walk reaches
// SOS, no buffer of the file layer still holds the block.
const bytes far_jpeg = vxtest::jpeg()
                           .app0()
                           .app1(vxtest::exif_payload(60000))
                           .app2(vxtest::pattern(60000))
                           .app2(vxtest::pattern(60000, 0x40))
                           .app2(vxtest::pattern(60000, 0x80))
                           .dqt()
                           .sos()
                           .bytes;

TEST_F(RequestIoFailures, SourceCutShortAfterTheWalkIsEndOfData) {
    for (const off_t keep : {off_t{10000}, off_t{0}}) {
        SCOPED_TRACE("cut at " + std::to_string(keep));
        bytes written;
        vxtest::message_capture messages;
        const auto outcome = copy_after_cutting(far_jpeg, keep, written);
        EXPECT_EQ(messages.text(), "");
        ASSERT_TRUE(reached_the_copy(outcome));
        EXPECT_EQ(outcome.result, VX_ERR_END_OF_DATA);
        EXPECT_EQ(written, (bytes{0xFF, 0xD8, 0xFF, 0xE1})); // the short pass is never written
    }
}

// Bytes the file layer read before the cut may still serve the copy; then the
// block is whole. Otherwise the copy fails with 8 and writes no short pass.
TEST_F(RequestIoFailures, SourceCutShortAfterTheWalkNeverGivesAPartialBlock) {
    struct cut {
        const bytes *image;
        off_t keep;
        bytes header; // what the destination holds when the copy fails
        bytes block;  // what follows the header when it succeeds
    };
    // The APP1 segment from its length field on: FF D8, an 18-byte APP0, FF E1.
    constexpr std::size_t field = 2 + 18 + 2;
    const std::size_t length = std::size_t{big_jpeg[field]} << 8 | big_jpeg[field + 1];
    const bytes jpeg_block(big_jpeg.begin() + field, big_jpeg.begin() + field + length);
    const bytes mrw_block = vxtest::pattern(30000);
    const std::vector<cut> cuts = {
        {&big_jpeg, 10000, {0xFF, 0xD8, 0xFF, 0xE1}, jpeg_block},
        {&big_jpeg, 0, {0xFF, 0xD8, 0xFF, 0xE1}, jpeg_block},
        {&big_mrw,
         10000,
         {0xFF, 0xD8, 0xFF, 0xE1, 0x75, 0x38, 'E', 'x', 'i', 'f', 0, 0},
         mrw_block},
    };
    for (const cut &c : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(c.keep));
        bytes written;
        vxtest::message_capture messages;
        const auto outcome = copy_after_cutting(*c.image, c.keep, written);
        EXPECT_EQ(messages.text(), "");
        ASSERT_TRUE(reached_the_copy(outcome));
        if (outcome.result == VX_OK) {
            EXPECT_EQ(written, join({c.header, c.block}));
        } else {
            EXPECT_EQ(outcome.result, VX_ERR_END_OF_DATA);
            EXPECT_EQ(written, c.header);
        }
    }
}

TEST_F(RequestIoFailures, SourceCutShortBeforeTheWalkIsEndOfData) {
    const vxtest::temp_file source(big_jpeg);
    uint16_t type = 0;
    MFILE *in = nullptr;
    ASSERT_EQ(open_image_file(source.c_str(), "rb", &type, &in), VX_OK);
    ASSERT_EQ(truncate(source.c_str(), 100), 0);
    block_locations found;
    EXPECT_EQ(locate_image_blocks(in, type, &found), VX_ERR_END_OF_DATA);
    close_file(in);
}

TEST_F(RequestIoFailures, DirectoryAsTheImageIsNotAnImage) {
    vxtest::message_capture messages;
    const auto outcome = vxtest::copy_exif_to_file(dir.path(), dir.file("out.jpg"));
    EXPECT_EQ(messages.text(), "Error: Can't read file: Is a directory\n");
    EXPECT_EQ(outcome.failed_step, "open");
    EXPECT_EQ(outcome.result, VX_ERR_NOT_IMAGE);
    EXPECT_EQ(access(dir.file("out.jpg").c_str(), F_OK), -1);
}

TEST_F(RequestIoFailures, DirectoryAsTheDestinationCantBeOpened) {
    const vxtest::temp_file source(vxtest::jpeg().app1().sos().bytes);
    vxtest::message_capture messages;
    const auto outcome = vxtest::copy_exif_to_file(source.path(), dir.path());
    EXPECT_EQ(messages.text(), "Error: Can't open file " + dir.path() + ": Is a directory\n");
    EXPECT_EQ(outcome.failed_step, "create");
    EXPECT_EQ(outcome.result, VX_ERR_OPEN);
}

TEST_F(RequestIoFailures, FifoAsTheImageIsRefusedWithoutWaitingForAWriter) {
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const uint32_t blocks_before = exif_alloc_count();
    uint16_t type = 0;
    MFILE *in = nullptr;
    int result = -1;
    vxtest::message_capture messages;
    const bool opened =
        vxtest::opens_fifo(fifo, [&] { result = open_image_file(fifo.c_str(), "rb", &type, &in); });
    EXPECT_EQ(messages.text(), "");
    EXPECT_FALSE(opened); // so it could not wait for a writer
    EXPECT_EQ(result, VX_ERR_NOT_IMAGE);
    EXPECT_EQ(type, IFT_UNKNOWN);
    EXPECT_EQ(exif_alloc_count(), blocks_before);
}

TEST_F(RequestIoFailures, FifoAsTheDestinationTakesAJpegBlockButNotAnMrwOne) {
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    vxtest::fifo_reader reader(fifo);
    ASSERT_TRUE(reader.is_open());

    // A stream has no offsets: the JPEG block goes through as it is.
    const bytes image = vxtest::jpeg().app1(vxtest::exif_payload(10)).sos().bytes;
    const vxtest::temp_file jpeg_source(image);
    EXPECT_EQ(vxtest::copy_exif_to_file(jpeg_source.path(), fifo).result, VX_OK);
    EXPECT_EQ(reader.take(), vxtest::as_text(join({{0xFF, 0xD8, 0xFF, 0xE1},
                                                   bytes(image.begin() + 4, image.begin() + 22)})));

    // The MRW identifier is written at an offset, which a FIFO can't tell.
    const vxtest::temp_file mrw_source(big_mrw);
    vxtest::message_capture messages;
    const auto outcome = vxtest::copy_exif_to_file(mrw_source.path(), fifo);
    EXPECT_EQ(messages.text(),
              "Can't determine current file offset: Illegal seek\n"
              "Error: Seek failed for file write Destination File: Illegal seek\n");
    EXPECT_EQ(outcome.failed_step, "copy");
    EXPECT_EQ(outcome.result, VX_ERR_SEEK);
}

} // namespace
