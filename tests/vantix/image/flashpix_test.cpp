// FlashPix extension segment headers, property set headers and the RIFF WAVE
// test.
#include <gtest/gtest.h>

#include <string>

#include <vantix/image_blocks.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/memory_file.hpp"
#include "support/message_capture.hpp"

namespace {

using vxtest::bytes;
using vxtest::fpxr_header;
using vxtest::join;
using vxtest::pattern;
using vxtest::property_set_header;
using vxtest::riff_wave;

// Runs parse_fpxr_segment and is_wave_audio on files built in memory and checks results, outputs
// and handle positions. The fixture's parse() lays out one segment, calls the parser and returns
// all it gave, so a test chooses just the payload and the length value. Expected offsets count
// from the start of the file: 4 bytes of marker and length, 13 of FPXR header and, in a first
// chunk, 28 of property set header. The result is the chunk's index, or -1 or -2 for a refused
// segment.
class ParseFpxrSegment : public vxtest::fresh_settings {
  protected:
    struct outcome {
        int32_t result;
        uint32_t data_offset, chunk_offset, data_length;
        int32_t position;
    };
    // An APP2 marker and length field (4 bytes), then `payload` and `after`;
    // parses with the handle just after the length field. The length value is
    // the payload's + 2 unless given.
    static outcome parse(const bytes &payload, const bytes &after = pattern(64, 0xB0),
                         int64_t length_value = -1) {
        // The + 2 counts the length field itself. The parser gets the value as an argument; the
        // length bytes in the file stay zero.
        const uint32_t length = length_value < 0 ? static_cast<uint32_t>(payload.size() + 2)
                                                 : static_cast<uint32_t>(length_value);
        const bytes content = join({{0xFF, 0xE2, 0, 0}, payload, after});
        vxtest::memory_file file(content, content.size() + 1);
        mfseek(file, 4, SEEK_SET);
        outcome out{};
        // No test expects 99, so a 0 shows that the parser wrote the output.
        out.data_offset = out.chunk_offset = out.data_length = 99;
        out.result =
            parse_fpxr_segment(file, length, &out.data_offset, &out.chunk_offset, &out.data_length);
        out.position = file.position();
        return out;
    }
};

// 513 is 0x0201, so a read with swapped bytes would give 258. The chunk offset is above zero, so
// no property set header is looked for and the data begins at 17.
TEST_F(ParseFpxrSegment, LaterChunkGivesItsDataRightAfterTheHeader) {
    const auto got = parse(join({fpxr_header(2, 513, 65000), pattern(40)}));
    EXPECT_EQ(got.result, 513);
    EXPECT_EQ(got.chunk_offset, 65000u);
    EXPECT_EQ(got.data_offset, 4u + 13);
    EXPECT_EQ(got.data_length, 40u); // length value 55 - 15
}

// 0xFFFF must come back as 65535, clear of the negative results. The 43 bytes taken off the length
// are 2 + 13 + 28.
TEST_F(ParseFpxrSegment, FirstChunkWithPropertySetHeaderGivesTheDataAfterIt) {
    const auto got = parse(join({fpxr_header(2, 0xFFFF, 0), property_set_header(), riff_wave()}));
    EXPECT_EQ(got.result, 0xFFFF);
    EXPECT_EQ(got.chunk_offset, 0u);
    EXPECT_EQ(got.data_offset, 4u + 13 + 28);
    EXPECT_EQ(got.data_length, riff_wave().size()); // length value - 43
}

// A bad property set header does not refuse the segment: the index still comes back, with zero
// offset and length for the data.
TEST_F(ParseFpxrSegment, FirstChunkWithoutAValidPropertySetHeaderGivesNoData) {
    const bytes headers[] = {
        pattern(28),                       // no byte-order mark
        property_set_header(1, 0xFEFF),    // the mark in the other order
        property_set_header(1, 0xFFFE, 1), // format not 0
        property_set_header(0),            // no sections
    };
    for (const bytes &header : headers) {
        const auto got = parse(join({fpxr_header(2, 4, 0), header, riff_wave()}));
        EXPECT_EQ(got.result, 4);
        EXPECT_EQ(got.chunk_offset, 0u);
        EXPECT_EQ(got.data_offset, 0u);
        EXPECT_EQ(got.data_length, 0u);
    }
}

// The offset is compared with zero as a signed number: 0x80000000 is negative, so the chunk counts
// as a first one and its property set header is skipped. An unsigned comparison would put the data
// at 17.
TEST_F(ParseFpxrSegment, ChunkOffsetWithTheSignBitIsNotAboveZero) {
    const auto with_header =
        parse(join({fpxr_header(2, 1, 0x80000000u), property_set_header(), riff_wave()}));
    EXPECT_EQ(with_header.result, 1);
    EXPECT_EQ(with_header.chunk_offset, 0x80000000u);
    EXPECT_EQ(with_header.data_offset, 4u + 13 + 28);

    const auto without = parse(join({fpxr_header(2, 1, 0xFFFFFFFFu), pattern(40)}));
    EXPECT_EQ(without.chunk_offset, 0xFFFFFFFFu);
    EXPECT_EQ(without.data_offset, 0u);
    EXPECT_EQ(without.data_length, 0u);
}

TEST_F(ParseFpxrSegment, PropertySetHeaderCutByTheEndOfTheFileGivesNoData) {
    const bytes cut = join({fpxr_header(2, 6, 0), property_set_header()});
    // The payload is 13 + 27 bytes and the length value 200 claims far more, so it is the end of
    // the file that stops the read.
    const auto got = parse(bytes(cut.begin(), cut.end() - 1), {}, 200);
    EXPECT_EQ(got.result, 6);
    EXPECT_EQ(got.data_offset, 0u);
    EXPECT_EQ(got.data_length, 0u);
}

TEST_F(ParseFpxrSegment, OtherSegmentTypesAreMinus2) {
    for (uint8_t type : {0, 1, 3, 255}) {
        const auto got = parse(join({fpxr_header(type, 1, 5), pattern(20)}));
        EXPECT_EQ(got.result, -2);
        EXPECT_EQ(got.chunk_offset, 0u);
        EXPECT_EQ(got.data_offset, 0u);
        EXPECT_EQ(got.data_length, 0u);
    }
}

TEST_F(ParseFpxrSegment, NotFlashPixIsMinus1) {
    bytes wrong_name = fpxr_header(2, 1, 5);
    wrong_name[3] = 'S';
    bytes no_zero = fpxr_header(2, 1, 5);
    no_zero[4] = ' ';
    const bytes cases[] = {wrong_name, no_zero, fpxr_header(2, 1, 5, 1)};
    for (const bytes &header : cases) {
        const auto got = parse(join({header, pattern(20)}));
        EXPECT_EQ(got.result, -1);
        EXPECT_EQ(got.chunk_offset, 0u);
        EXPECT_EQ(got.data_offset, 0u);
        EXPECT_EQ(got.data_length, 0u);
    }
}

TEST_F(ParseFpxrSegment, LengthValue12OrLessIsMinus1WithoutReading) {
    // 12 is the last refused value; 13 already gets an index. The whole header is in the file, so
    // the length alone decides.
    for (uint32_t length : {0u, 1u, 2u, 12u}) {
        const auto got = parse(join({fpxr_header(2, 1, 5), pattern(20)}), {}, length);
        EXPECT_EQ(got.result, -1);
        EXPECT_EQ(got.position, 4); // nothing read
        EXPECT_EQ(got.data_offset, 0u);
        EXPECT_EQ(got.chunk_offset, 0u);
        EXPECT_EQ(got.data_length, 0u);
    }
}

TEST_F(ParseFpxrSegment, HeaderCutByTheEndOfTheFileIsMinus1) {
    const bytes header = fpxr_header(2, 1, 5);
    // Sizes 0 to 12 cut the 13-byte header at each place; length value 100 passes the length check
    // and leaves the short read to decide.
    for (std::size_t size = 0; size < header.size(); ++size) {
        const auto got = parse(bytes(header.begin(), header.begin() + size), {}, 100);
        EXPECT_EQ(got.result, -1) << size;
    }
}

TEST_F(ParseFpxrSegment, SegmentsTooShortForTheirDataHaveNoneRatherThanAWrappedLength) {
    // Length values 13 and 14 cut the header itself; the data length would
    // be negative.
    for (uint32_t length : {13u, 14u}) {
        // 13 - 15 is -2, which would be 4294967294 as uint32_t. The header is whole in the file,
        // so the index is still read.
        const auto got = parse(join({fpxr_header(2, 1, 5), pattern(20)}), {}, length);
        EXPECT_EQ(got.result, 1);
        EXPECT_EQ(got.data_length, 0u);
    }
    const auto got = parse(join({fpxr_header(2, 1, 5), pattern(20)}), {}, 15);
    EXPECT_EQ(got.data_length, 0u);
    // A property set header that runs past a segment of length value 30.
    const auto first =
        parse(join({fpxr_header(2, 1, 0), property_set_header(), riff_wave()}), {}, 30);
    EXPECT_EQ(first.result, 1);
    EXPECT_EQ(first.data_length, 0u);
    // 43 - 43 leaves nothing, yet the data offset is still set, so a caller must go by the length.
    const auto exactly = parse(join({fpxr_header(2, 1, 0), property_set_header()}), {}, 43);
    EXPECT_EQ(exactly.data_offset, 4u + 13 + 28);
    EXPECT_EQ(exactly.data_length, 0u);
}

using IsWaveAudio = vxtest::fresh_settings;

// A match leaves the handle after the 12 header bytes, at 10 + 12. From offset 9 or 0 the range
// contains the header but does not start with it, and no search is made.
TEST_F(IsWaveAudio, RiffWaveHeaderAtTheOffset) {
    vxtest::memory_file file(join({pattern(10), riff_wave()}));
    EXPECT_EQ(is_wave_audio(file, 10, 12), 1);
    EXPECT_EQ(file.position(), 22);
    EXPECT_EQ(is_wave_audio(file, 9, 13), 0);
    EXPECT_EQ(is_wave_audio(file, 0, 100), 0);
}

TEST_F(IsWaveAudio, OtherRiffFormsAndBrokenHeadersAreNot) {
    bytes avi = riff_wave();
    avi[8] = 'A', avi[9] = 'V', avi[10] = 'I', avi[11] = ' ';
    bytes rifx = riff_wave();
    rifx[3] = 'X';
    for (const bytes &data : {avi, rifx}) {
        vxtest::memory_file file(data);
        EXPECT_EQ(is_wave_audio(file, 0, 20), 0);
    }
}

TEST_F(IsWaveAudio, LengthBelow12IsNoWithoutSeeking) {
    vxtest::memory_file file(riff_wave());
    mfseek(file, 3, SEEK_SET);
    // The length is signed: as unsigned, -1 would be 4294967295 and pass the check.
    for (int32_t length : {11, 0, -1, INT32_MIN}) {
        EXPECT_EQ(is_wave_audio(file, 0, length), 0);
        EXPECT_EQ(file.position(), 3);
    }
}

TEST_F(IsWaveAudio, HeaderCutByTheEndOfTheFileIsNo) {
    const bytes wave = riff_wave();
    vxtest::memory_file file(bytes(wave.begin(), wave.begin() + 11));
    EXPECT_EQ(is_wave_audio(file, 0, 100), 0);
}

TEST_F(IsWaveAudio, FailedSeekIsReportedWithTheSeekErrorText) {
    vxtest::memory_file file(riff_wave());
    vxtest::message_capture messages;
    EXPECT_EQ(is_wave_audio(file, 5000, 100), 0);
    EXPECT_EQ(messages.kinds(), "internal error");
    EXPECT_EQ(messages.take(),
              "Internal Error: Attempt to seek past end of memfile (SEEK_SET 5000)\n"
              "Error: Can't seek to audio file offset: Seek failed while searching for EXIF "
              "Marker\n");

    // Quiet drops both lines and keeps the result. The take above emptied the capture, so just new
    // text would show.
    global_options.quiet = 1;
    EXPECT_EQ(is_wave_audio(file, 5000, 100), 0);
    EXPECT_EQ(messages.take(), "");
}

} // namespace
