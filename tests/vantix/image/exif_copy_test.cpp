// Writing the EXIF block as an APP1 segment, and the region copies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_blocks.h>
#include <vantix/image_types.h>
#include <vantix/settings.h>

#include "support/exif_request.hpp"
#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/memory_file.hpp"
#include "support/message_capture.hpp"
#include "support/temp_file.hpp"

namespace {

using vxtest::bytes;
using vxtest::join;
using vxtest::jpeg;
using vxtest::mrw;
using vxtest::pattern;

// Tests the functions that write EXIF data or a region of one file into another, using memory
// files whose limited room decides where a write fails. exif_copy works from the places that
// locate_image_blocks found. It writes the APP1 marker first, then copies a JPEG segment from its
// length field on, or builds a length and identifier itself in front of the TIFF data of an MRW
// file. Expected output is often compared whole, so it also fixes what a failure leaves behind.
// slice() cuts expected bytes out of a source, and offset + count must lie within it.
bytes slice(const bytes &from, std::size_t offset, std::size_t count) {
    return {from.begin() + static_cast<long>(offset),
            from.begin() + static_cast<long>(offset + count)};
}

// Six bytes with the two zeros; they count towards the length of the segment.
const bytes exif_identifier{'E', 'x', 'i', 'f', 0, 0};

class ExifCopy : public vxtest::fresh_settings {
  protected:
    struct outcome {
        int result;
        bytes written;
        std::string messages;
    };
    // Locates the blocks of `file` and copies its EXIF block to a memory
    // destination with room for `room` bytes.
    static outcome copy(const bytes &file, uint16_t type, std::size_t room = 200000) {
        vxtest::memory_file source(file);
        block_locations found;
        // EXPECT, not ASSERT, because ASSERT needs a function that returns nothing.
        EXPECT_EQ(locate_image_blocks(source, type, &found), VX_OK);
        auto destination = vxtest::memory_file::with_room(room);
        // Created after the search for the blocks, so messages holds what exif_copy reports and
        // nothing earlier.
        vxtest::message_capture messages;
        const int result = exif_copy(source, type, &found, destination);
        return {result, destination.content(), messages.text()};
    }
};

TEST_F(ExifCopy, JpegSegmentIsCopiedFromItsLengthField) {
    // The first APP1 has length value 1,000 and its length field at 20.
    const jpeg file =
        jpeg().segment(0xFFE0, pattern(12)).app1(vxtest::exif_payload(992)).app1(pattern(30)).sos();
    // 2 bytes of start marker and 2 + 2 + 12 of the first segment put the APP1 marker at 18 and
    // its length field at 20.
    ASSERT_EQ(file.at[1] + 2, 20u);
    const auto got = copy(file.bytes, IFT_JPEG);
    EXPECT_EQ(got.result, VX_OK);
    // The length value 1,000 covers the field itself (2), the identifier (6) and 992 bytes of
    // data; the marker adds 2.
    ASSERT_EQ(got.written.size(), 1002u);
    EXPECT_EQ(got.written, join({{0xFF, 0xE1}, slice(file.bytes, 20, 1000)}));
    EXPECT_EQ(got.messages, "");
}

TEST_F(ExifCopy, JpegSourcePositionDoesNotMatter) {
    const jpeg file = jpeg().app1().sos();
    vxtest::memory_file source(file.bytes);
    block_locations found;
    ASSERT_EQ(locate_image_blocks(source, IFT_JPEG, &found), VX_OK);
    // Any place will do: exif_copy has to go to the block itself.
    mfseek(source, 7, SEEK_SET);
    auto destination = vxtest::memory_file::with_room(100);
    ASSERT_EQ(exif_copy(source, IFT_JPEG, &found, destination), VX_OK);
    EXPECT_EQ(destination.content(),
              join({{0xFF, 0xE1}, slice(file.bytes, found.exif_offset, found.exif_length)}));
}

TEST_F(ExifCopy, MrwTtwBlockIsWrappedInAnExifSegment) {
    const bytes tiff = pattern(30000);
    const bytes file = mrw().block(vxtest::prd_tag, bytes(24)).block(vxtest::ttw_tag, tiff).file();
    const auto got = copy(file, IFT_MRW);
    EXPECT_EQ(got.result, VX_OK);
    // 0x7538 is 30,008: 2 for the length field, 6 for the identifier and 30,000 of TIFF data.
    EXPECT_EQ(got.written, join({{0xFF, 0xE1, 0x75, 0x38}, exif_identifier, tiff}));
}

TEST_F(ExifCopy, MrwBlockOf65527BytesFitsOf65528DoesNot) {
    const auto fits = copy(mrw().block(vxtest::ttw_tag, pattern(65527)).file(), IFT_MRW);
    EXPECT_EQ(fits.result, VX_OK);
    // 65,527 + 8 is 65,535, the largest value that the 16-bit length field can hold; one byte more
    // doesn't fit.
    EXPECT_EQ(slice(fits.written, 0, 4), (bytes{0xFF, 0xE1, 0xFF, 0xFF}));
    EXPECT_EQ(fits.written.size(), 4u + 6 + 65527);

    const auto too_long = copy(mrw().block(vxtest::ttw_tag, pattern(65528)).file(), IFT_MRW);
    EXPECT_EQ(too_long.result, VX_ERR_EXIF_TOO_LONG);
    EXPECT_EQ(too_long.messages, "Error: Minolta EXIF data too long for JPG file.\n");
    // The marker goes out before the length is checked, so it stays in the destination.
    EXPECT_EQ(too_long.written, (bytes{0xFF, 0xE1}));
}

TEST_F(ExifCopy, MrwLengthNear4GiBDoesNotWrapIntoRange) {
    vxtest::memory_file source(pattern(100));
    auto destination = vxtest::memory_file::with_room(100);
    // Filled in by hand, with the other fields zero, as a block of this size can't be built in a
    // test.
    block_locations found{};
    found.exif_offset = 16;
    found.exif_length = 0xFFFFFFF8u; // + 8 wraps to 0 in 32 bits
    global_options.quiet = 1;
    EXPECT_EQ(exif_copy(source, IFT_MRW, &found, destination), VX_ERR_EXIF_TOO_LONG);
    EXPECT_EQ(destination.content(), (bytes{0xFF, 0xE1}));
}

TEST_F(ExifCopy, MarkerThatCantBeWrittenStopsEverything) {
    global_options.quiet = 1;
    // Room for one byte: the marker's first byte goes in, nothing after it.
    const auto jpeg_got = copy(jpeg().app1().sos().bytes, IFT_JPEG, 1);
    EXPECT_EQ(jpeg_got.result, VX_ERR_WRITE);
    EXPECT_EQ(jpeg_got.written, bytes{0xFF});
    const auto mrw_got = copy(mrw().block(vxtest::ttw_tag, pattern(20)).file(), IFT_MRW, 1);
    EXPECT_EQ(mrw_got.result, VX_ERR_WRITE);
    EXPECT_EQ(mrw_got.written, bytes{0xFF});
}

TEST_F(ExifCopy, MrwLengthThatCantBeWrittenIsAWriteError) {
    global_options.quiet = 1;
    // Room for the marker and one of the two length bytes.
    const auto got = copy(mrw().block(vxtest::ttw_tag, pattern(20)).file(), IFT_MRW, 3);
    EXPECT_EQ(got.result, VX_ERR_WRITE);
}

TEST_F(ExifCopy, MrwIdentifierThatCantBeWrittenIsAWriteError) {
    // Marker and length take 4 bytes, so 4 of the identifier's 6 still fit. The message names
    // offset 4, where that write began.
    const auto got = copy(mrw().block(vxtest::ttw_tag, pattern(20)).file(), IFT_MRW, 8);
    EXPECT_EQ(got.result, VX_ERR_WRITE);
    EXPECT_THAT(got.messages,
                testing::StartsWith("Error: Write failed for Destination File at offset 4: "));
}

TEST_F(ExifCopy, DestinationTooSmallForTheDataIsAWriteError) {
    global_options.quiet = 1;
    // Room for 50 lets marker, length and identifier through, so in both cases it is the copy of
    // the data that fails.
    EXPECT_EQ(copy(jpeg().app1(vxtest::exif_payload(100)).sos().bytes, IFT_JPEG, 50).result,
              VX_ERR_WRITE);
    EXPECT_EQ(copy(mrw().block(vxtest::ttw_tag, pattern(100)).file(), IFT_MRW, 50).result,
              VX_ERR_WRITE);
}

TEST_F(ExifCopy, SourceEndingInsideTheBlockIsEndOfData) {
    // The recorded places run past the end of the source.
    vxtest::memory_file source(jpeg().app1().bytes);
    auto destination = vxtest::memory_file::with_room(1000);
    block_locations found{};
    // Offset 4 is the length field of the APP1 segment, behind the start marker and the segment's
    // own marker.
    found.exif_offset = 4;
    found.exif_length = 500;
    EXPECT_EQ(exif_copy(source, IFT_JPEG, &found, destination), VX_ERR_END_OF_DATA);

    // The block claims 500 bytes and has 20. The search still succeeds, as copy() expects, so the
    // shortage comes to light during the copy.
    const bytes file =
        mrw().block_with_length(vxtest::ttw_tag, 500, pattern(20)).file_with_header_length(1000);
    EXPECT_EQ(copy(file, IFT_MRW).result, VX_ERR_END_OF_DATA);
}

TEST_F(ExifCopy, ZeroExifLengthIsNoExifAndWritesNothing) {
    // A count of 0 would mean "to the end of the source" to the copy.
    vxtest::memory_file source(jpeg().app1().sos().bytes);
    block_locations found{};
    // The length stays 0 from the braces above, while the offset looks like that of a real block.
    found.exif_offset = 4;
    for (uint16_t type : {IFT_JPEG, IFT_MRW}) {
        auto destination = vxtest::memory_file::with_room(1000);
        EXPECT_EQ(exif_copy(source, type, &found, destination), VX_ERR_NO_EXIF);
        // Not even the marker may be there: the length is checked before the first write, unlike
        // the file type and the MRW limit.
        EXPECT_TRUE(destination.content().empty());
    }
    // A JPEG APP1 with length value 0 as the walk records it.
    const jpeg zero = jpeg().segment_with_length(0xFFE1, 0).raw({0x00, 0x02}).sos();
    vxtest::memory_file zero_source(zero.bytes);
    block_locations zero_found;
    ASSERT_EQ(locate_image_blocks(zero_source, IFT_JPEG, &zero_found), VX_OK);
    // Makes sure that the search did record a length of 0; otherwise the check below would prove
    // nothing.
    ASSERT_EQ(zero_found.exif_length, 0u);
    auto destination = vxtest::memory_file::with_room(1000);
    EXPECT_EQ(exif_copy(zero_source, IFT_JPEG, &zero_found, destination), VX_ERR_NO_EXIF);
    EXPECT_TRUE(destination.content().empty());
}

TEST_F(ExifCopy, JpegOffsetBeyondTheSignedRangeIsASeekFailure) {
    vxtest::memory_file source(pattern(100));
    auto destination = vxtest::memory_file::with_room(100);
    block_locations found{};
    // As a signed offset this is -3. copy_region takes a negative offset for the current position,
    // so passing it on would copy from the wrong place without an error.
    found.exif_offset = 0xFFFFFFFDu;
    found.exif_length = 10;
    EXPECT_EQ(exif_copy(source, IFT_JPEG, &found, destination), VX_ERR_SEEK);
    EXPECT_EQ(destination.content(), (bytes{0xFF, 0xE1}));
}

TEST_F(ExifCopy, OtherSourceTypesAreNotRecognisedAfterTheMessage) {
    vxtest::memory_file source(jpeg().app1().sos().bytes);
    block_locations found{};
    found.exif_offset = 4;
    found.exif_length = 24;
    // The places in found are valid for this JPEG, so the type alone is what makes the copy fail.
    for (uint16_t type : {0, 3, 4, 8, 300}) {
        auto destination = vxtest::memory_file::with_room(1000);
        vxtest::message_capture messages;
        EXPECT_EQ(exif_copy(source, type, &found, destination), VX_ERR_NOT_RECOGNISED_EXIF);
        EXPECT_EQ(messages.text(), "Internal Error: Unexpected file type " + std::to_string(type) +
                                       " in exif_copy\n");
        EXPECT_EQ(messages.kinds(), "internal");
        // The marker is written before the type is looked at.
        EXPECT_EQ(destination.content(), (bytes{0xFF, 0xE1}));
    }
    // quiet silences internal errors as well, and the code returned stays the same.
    global_options.quiet = 1;
    auto destination = vxtest::memory_file::with_room(1000);
    vxtest::message_capture messages;
    EXPECT_EQ(exif_copy(source, IFT_TIFF, &found, destination), VX_ERR_NOT_RECOGNISED_EXIF);
    EXPECT_EQ(messages.text(), "");
}

// The whole request: open the image file, locate its blocks, create a new
// JPEG file with its start marker and copy the EXIF block into it. The source
// must open as `expected_type`; stops at the first step that fails.
// `written` gets the new file's content.
void copy_into_new_jpeg_file(const bytes &image, uint16_t expected_type, bytes &written) {
    const vxtest::temp_file source_file(image);
    const vxtest::temp_file destination_file({});
    vxtest::located_image source;
    // Fills source with the open file, its type and its blocks, which exif_copy takes over below.
    const auto opened = vxtest::open_and_locate(source_file.path(), source);
    // The ASSERTs leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
    // well. That is also why the content comes back through a parameter.
    ASSERT_EQ(opened.result, VX_OK) << opened.failed_step;
    ASSERT_EQ(source.type, expected_type);
    MFILE *destination = nullptr;
    // Puts the start marker FF D8 into the new file, so the APP1 marker follows at offset 2.
    ASSERT_EQ(create_output_file(destination_file.c_str(), IFT_JPEG, &destination), VX_OK);
    EXPECT_EQ(exif_copy(source.in, source.type, &source.found, destination), VX_OK);
    // Closed before the content is read back, so that buffered bytes have reached the file.
    close_file(destination);
    written = destination_file.content();
}

TEST_F(ExifCopy, NewJpegFileFromAJpegSource) {
    const jpeg image = jpeg().app0().app1(vxtest::exif_payload(64)).dqt().sos();
    bytes written;
    ASSERT_NO_FATAL_FAILURE(copy_into_new_jpeg_file(image.bytes, IFT_JPEG, written));
    // From the length field on: 2 bytes of length, 6 of identifier and 64 of data, without the DQT
    // segment behind them.
    EXPECT_EQ(written,
              join({{0xFF, 0xD8, 0xFF, 0xE1}, slice(image.bytes, image.at[1] + 2, 2 + 6 + 64)}));
}

TEST_F(ExifCopy, NewJpegFileFromAnMrwSource) {
    const bytes tiff = pattern(300);
    bytes image = mrw().block(vxtest::prd_tag, bytes(24)).block(vxtest::ttw_tag, tiff).file();
    vxtest::append(image, pattern(100, 0xC0)); // image data after the header
    bytes written;
    ASSERT_NO_FATAL_FAILURE(copy_into_new_jpeg_file(image, IFT_MRW, written));
    // 0x0134 is 308, that is 2 + 6 + 300. The 100 bytes of image data must not show up here.
    EXPECT_EQ(written, join({{0xFF, 0xD8, 0xFF, 0xE1, 0x01, 0x34}, exif_identifier, tiff}));
}

using CopyRegion = vxtest::fresh_settings;

TEST_F(CopyRegion, NegativeOffsetsCopyFromTheCurrentPositions) {
    const bytes data = pattern(50);
    vxtest::memory_file source(data);
    auto destination = vxtest::memory_file::with_room(100);
    mfseek(source, 10, SEEK_SET);
    // Moves the destination to 2, as the seek moved the source to 10; both -1 arguments start from
    // there.
    mfwrite("ab", 1, 2, destination);
    EXPECT_EQ(copy_region(source, -1, destination, -1, 5), VX_OK);
    EXPECT_EQ(destination.content(), join({{'a', 'b'}, slice(data, 10, 5)}));
    // Position 10 plus 5 bytes copied: the source is left right behind the region.
    EXPECT_EQ(source.position(), 15);
}

TEST_F(CopyRegion, OffsetsPositionBothFiles) {
    const bytes data = pattern(50);
    vxtest::memory_file source(data);
    vxtest::memory_file destination(bytes(10, 0xEE), 100);
    EXPECT_EQ(copy_region(source, 20, destination, 4, 3), VX_OK);
    // The 3 bytes replace those at 4 to 6; the old content before and after them stays.
    EXPECT_EQ(destination.content(), join({bytes(4, 0xEE), slice(data, 20, 3), bytes(3, 0xEE)}));
}

TEST_F(CopyRegion, CountZeroCopiesToTheEndOfTheSource) {
    const bytes data = pattern(50);
    vxtest::memory_file source(data);
    auto destination = vxtest::memory_file::with_room(100);
    // From 30 to the end at 50 makes 20 bytes.
    EXPECT_EQ(copy_region(source, 30, destination, -1, 0), VX_OK);
    EXPECT_EQ(destination.content(), slice(data, 30, 20));
}

TEST_F(CopyRegion, FailuresAreReported) {
    global_options.quiet = 1;
    vxtest::memory_file source(pattern(50));
    auto destination = vxtest::memory_file::with_room(10);
    EXPECT_EQ(copy_region(source, 500, destination, -1, 5), VX_ERR_SEEK);
    EXPECT_EQ(copy_region(source, 0, destination, 500, 5), VX_ERR_SEEK);
    // 45 + 10 goes 5 bytes past the end of the source.
    EXPECT_EQ(copy_region(source, 45, destination, 0, 10), VX_ERR_END_OF_DATA);
    // After the short read nothing has been written, not even the 5 bytes that were there.
    EXPECT_TRUE(destination.content().empty());
    // 20 bytes are available in the source, but the destination has room for 10.
    EXPECT_EQ(copy_region(source, 0, destination, 0, 20), VX_ERR_WRITE);
}

using WriteMarkerAndCopy = vxtest::fresh_settings;

TEST_F(WriteMarkerAndCopy, SosMarkerAndTheRestOfTheSource) {
    const jpeg file = jpeg().app1().sos();
    vxtest::memory_file source(file.bytes);
    auto destination = vxtest::memory_file::with_room(1000);
    // Behind the SOS marker, since the function writes that marker from its argument; starting at
    // at[1] would give it twice.
    const uint32_t after_sos = file.at[1] + 2;
    EXPECT_EQ(
        write_marker_and_copy(source, destination, 0xFFDA, static_cast<int32_t>(after_sos), 0),
        VX_OK);
    EXPECT_EQ(destination.content(),
              join({{0xFF, 0xDA}, slice(file.bytes, after_sos, file.bytes.size() - after_sos)}));
}

TEST_F(WriteMarkerAndCopy, CountedCopyFromTheCurrentPosition) {
    const bytes data = pattern(20);
    vxtest::memory_file source(data);
    mfseek(source, 3, SEEK_SET);
    auto destination = vxtest::memory_file::with_room(100);
    // Offset -1 keeps the position 3 set above, so bytes 3 to 6 are copied.
    EXPECT_EQ(write_marker_and_copy(source, destination, 0xFFED, -1, 4), VX_OK);
    EXPECT_EQ(destination.content(), join({{0xFF, 0xED}, slice(data, 3, 4)}));
}

TEST_F(WriteMarkerAndCopy, MarkerThatCantBeWrittenIsAWriteErrorAndNothingIsCopied) {
    global_options.quiet = 1;
    vxtest::memory_file source(pattern(20));
    auto destination = vxtest::memory_file::with_room(1);
    EXPECT_EQ(write_marker_and_copy(source, destination, 0xFFDA, 5, 4), VX_ERR_WRITE);
    // Offset 5 was asked for, but the source hasn't moved: the marker is written before the source
    // is touched.
    EXPECT_EQ(source.position(), 0);
    EXPECT_EQ(destination.content(), bytes{0xFF});
}

} // namespace
