// Copying the later chunks of a WAVE stream stored in FlashPix segments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <vantix/errors.h>
#include <vantix/image_blocks.h>
#include <vantix/image_types.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/memory_file.hpp"
#include "support/message_capture.hpp"

namespace {

using vxtest::bytes;
using vxtest::join;
using vxtest::jpeg;
using vxtest::pattern;
using vxtest::riff_wave;
using vxtest::with_fill;

// Runs extract_audio_stream over JPEG files built in memory and checks the code, the bytes written
// and the messages. The walk begins at a given offset, goes from marker to marker until SOS, and
// appends the data of FlashPix chunks that have the wanted stream index and an offset above zero.
// The chunk at offset 0 is the stream's start and is left to copy_region, with locate_image_blocks
// supplying its place and the offset at which the walk goes on. A test therefore has to make those
// three calls in that order to get a whole stream.
class ExtractAudioStream : public vxtest::fresh_settings {
  protected:
    struct outcome {
        int result;
        bytes written;
        std::string messages;
    };
    static outcome extract(const bytes &file, uint32_t stream, int32_t start,
                           std::size_t room = 100000) {
        // Both files are new for each call, so results don't add up across calls in one test. room
        // limits what the destination takes, which is how a write failure is brought about.
        vxtest::memory_file source(file);
        auto destination = vxtest::memory_file::with_room(room);
        vxtest::message_capture messages;
        const int result = extract_audio_stream(source, destination, stream, start);
        return {result, destination.content(), messages.text()};
    }
};

TEST_F(ExtractAudioStream, StartingAtSosWritesNothing) {
    const jpeg file = jpeg().app1().sos();
    // at[n] is the offset of the marker of segment n, counted from 0 after the start marker; at[1]
    // is SOS here.
    const auto got = extract(file.bytes, 0, static_cast<int32_t>(file.at[1]));
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_TRUE(got.written.empty());
}

TEST_F(ExtractAudioStream, LaterChunksOfTheStreamAreCopiedInFileOrder) {
    // Each pattern starts at a different value, so a chunk that is swapped, missing or from the
    // wrong stream changes the result.
    const bytes first = pattern(50, 0x10), second = pattern(60, 0x40), third = pattern(70, 0x90),
                other = pattern(30, 0xE0);
    const jpeg file = jpeg()
                          .app0()
                          .fpxr_first_chunk(3, riff_wave(first))
                          .fpxr_chunk(3, 65000, second)
                          .fpxr_chunk(4, 65000, other)
                          .fpxr_chunk(3, 130000, third)
                          .sos();
    const auto got = extract(file.bytes, 3, static_cast<int32_t>(file.at[0]));
    EXPECT_EQ(got.result, VX_OK);
    // The first chunk belongs to stream 3 too but isn't copied. The offsets 65000 and 130000 don't
    // fit chunks of 60 and 70 bytes, which shows that the order in the file decides.
    EXPECT_EQ(got.written, join({second, third}));
    EXPECT_EQ(got.messages, "");

    // 2 is the first marker after the two bytes of the start marker.
    EXPECT_EQ(extract(file.bytes, 4, 2).written, other);
    EXPECT_TRUE(extract(file.bytes, 5, 2).written.empty());
}

TEST_F(ExtractAudioStream, FirstChunkThenTheRestIsTheWholeStream) {
    const bytes wave = riff_wave(pattern(200));
    // Cut at 90 and 150, the same numbers that the later chunks carry as their offsets in the
    // stream.
    const bytes start(wave.begin(), wave.begin() + 90),
        middle(wave.begin() + 90, wave.begin() + 150), end(wave.begin() + 150, wave.end());
    for (const uint16_t stream : {2, 0}) { // 0 is a stream index like any other
        const jpeg file = jpeg()
                              .app1()
                              .fpxr_first_chunk(stream, start)
                              .fpxr_chunk(stream, 90, middle)
                              .dqt()
                              .fpxr_chunk(stream, 150, end)
                              .sos();
        vxtest::memory_file source(file.bytes);
        block_locations found;
        ASSERT_EQ(locate_image_blocks(source, IFT_JPEG, &found), VX_OK);
        EXPECT_EQ(found.audio_stream, stream);
        auto destination = vxtest::memory_file::with_room(1000);
        // Destination offset -1 writes at the current position, so the extraction below carries on
        // right behind the first chunk.
        ASSERT_EQ(copy_region(source, static_cast<int32_t>(found.audio_offset), destination, -1,
                              found.audio_length),
                  VX_OK);
        // audio_next lies behind the first chunk, and the DQT segment between the later ones has
        // to be stepped over.
        ASSERT_EQ(extract_audio_stream(source, destination, found.audio_stream,
                                       static_cast<int32_t>(found.audio_next)),
                  VX_OK);
        EXPECT_EQ(destination.content(), wave) << "stream " << stream;
    }
}

TEST_F(ExtractAudioStream, ChunksWithoutDataOrNotAboveZeroAreNotCopied) {
    // The header takes 13 bytes and the length field 2, so length value 15 leaves 0 bytes of data.
    // To copy_region a count of 0 means the rest of the source, so such a chunk must not reach it
    // as a plain count.
    const jpeg file = jpeg()
                          .fpxr_chunk(1, 10, {})                   // length value 15: no data
                          .fpxr_chunk(1, 0, pattern(20))           // the stream's start
                          .fpxr_chunk(1, 0x80000000u, pattern(20)) // sign bit: not above 0
                          .fpxr_chunk(1, 20, pattern(5, 0x70))
                          .sos();
    const auto got = extract(file.bytes, 1, 2);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.written, pattern(5, 0x70));
}

TEST_F(ExtractAudioStream, SegmentsShorterThanTheirHeaderCopyNothing) {
    // Length values 13 and 14 would give a negative data length.
    const bytes header = vxtest::fpxr_header(2, 1, 5);
    // 11 and 12 bytes of header plus the length field give 13 and 14, which is 2 and 1 short of
    // the 15 that a chunk without data has.
    const jpeg file = jpeg()
                          .segment(0xFFE2, bytes(header.begin(), header.begin() + 11))
                          .segment(0xFFE2, bytes(header.begin(), header.begin() + 12))
                          .sos();
    const auto got = extract(file.bytes, 1, 2);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_TRUE(got.written.empty());
}

TEST_F(ExtractAudioStream, OtherSegmentsAreSteppedOver) {
    bytes icc;
    // An ICC profile uses the same APP2 marker as the FlashPix chunks, so the identifier has to be
    // compared, not just the marker.
    vxtest::append_text(icc, "ICC_PROFILE");
    vxtest::append(icc, pattern(30));
    const jpeg file = jpeg()
                          .app2(icc)
                          .fpxr_other(1)
                          .app1()
                          .segment_with_length(0xFFE0, 0) // a zero length moves on by 2
                          .raw({0x00, 0x02})
                          .fpxr_chunk(6, 1, pattern(9))
                          .sos();
    const auto got = extract(file.bytes, 6, 2);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.written, pattern(9));
}

TEST_F(ExtractAudioStream, FillBytesBeforeAMarkerAreSteppedOver) {
    const bytes second = pattern(60, 0x40), third = pattern(70, 0x90);
    const jpeg file = jpeg()
                          .fpxr_first_chunk(3, riff_wave(pattern(50)))
                          .fpxr_chunk(3, 65000, second)
                          .fpxr_chunk(3, 130000, third)
                          .sos();
    // FF FF FF before the second chunk's marker and before SOS.
    const bytes filled = with_fill(with_fill(file.bytes, file.at[3], 3), file.at[1], 3);
    // The start offset now points at the first fill byte, so the walk must cope with fill before
    // the very first marker it reads.
    const auto got = extract(filled, 3, static_cast<int32_t>(file.at[1]));
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.written, join({second, third}));
}

TEST_F(ExtractAudioStream, SourceEndingBeforeSosIsASeekFailure) {
    const jpeg file = jpeg().fpxr_chunk(1, 5, pattern(10)).app1();
    const auto got = extract(file.bytes, 1, 2);
    EXPECT_EQ(got.result, VX_ERR_SEEK);
    EXPECT_EQ(got.written, pattern(10)); // what was copied stays
    // Here the source ends inside a length field, after one of its two bytes.
    EXPECT_EQ(extract(jpeg().app1().raw({0xFF, 0xDB, 0x00}).bytes, 1, 2).result, VX_ERR_SEEK);
}

TEST_F(ExtractAudioStream, StartOffsetThatCantBeReachedIsASeekFailure) {
    global_options.quiet = 1;
    EXPECT_EQ(extract(jpeg().sos().bytes, 1, 5000).result, VX_ERR_SEEK);
    // For copy_region a negative offset means the current position; as a start offset here it is
    // an error.
    EXPECT_EQ(extract(jpeg().sos().bytes, 1, -1).result, VX_ERR_SEEK);
}

TEST_F(ExtractAudioStream, FailedChunkCopyReturnsItsCodeWithAMessage) {
    const jpeg file = jpeg().fpxr_chunk(1, 5, pattern(100)).sos();
    // The chunk has 100 bytes and the destination room for 40.
    const auto got = extract(file.bytes, 1, 2, 40);
    EXPECT_EQ(got.result, VX_ERR_WRITE);
    EXPECT_THAT(got.messages, testing::HasSubstr("Error: Can't copy audio stream to file: "));
}

TEST_F(ExtractAudioStream, EveryPrefixOfTheSourceEndsWithASeekFailureOrTheFullResult) {
    const jpeg file = jpeg()
                          .fpxr_first_chunk(3, riff_wave(pattern(20)))
                          .fpxr_chunk(3, 32, pattern(30, 0x50))
                          .fpxr_chunk(3, 62, pattern(10, 0x90))
                          .sos();
    global_options.quiet = 1;
    for (std::size_t size = 0; size <= file.bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const auto got = extract(bytes(file.bytes.begin(), file.bytes.begin() + size), 3, 2);
        // at[3] is SOS. Its marker and length field, 4 bytes, must be there for the walk to end
        // well; what follows them isn't needed. A shorter source may end between segments or
        // inside a chunk's data, hence the two codes accepted below.
        if (size >= file.at[3] + 4)
            EXPECT_EQ(got.result, VX_OK);
        else
            EXPECT_TRUE(got.result == VX_ERR_SEEK || got.result == VX_ERR_END_OF_DATA)
                << got.result;
    }
}

} // namespace
