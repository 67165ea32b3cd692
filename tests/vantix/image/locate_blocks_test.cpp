// Locating the EXIF, FlashPix, APP13 and audio blocks of JPEG files and the
// EXIF block of MRW files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <vantix/errors.h>
#include <vantix/alloc.h>
#include <vantix/image_blocks.h>
#include <vantix/image_types.h>
#include <vantix/settings.h>

#include "support/block_locations_compare.hpp"
#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/memory_file.hpp"
#include "support/message_capture.hpp"
#include "support/temp_file.hpp"
#include "vantix/diag/alloc_testing.hpp"

namespace {

using vxtest::bytes;
using vxtest::jpeg;
using vxtest::mrw;
using vxtest::pattern;
using vxtest::riff_wave;
using vxtest::with_fill;

// What one call leaves behind, copied out so that a test can check it after the memory file and
// the message capture are gone.
struct outcome {
    int result = -99;
    block_locations found{};
    int32_t position = -1;
    std::string messages;
    std::string kinds; // of the messages
};

// Besides setting up the options, the fixture compares the allocation count before and after, so a
// test here also fails if a block stays allocated on the path it takes, error paths included.
class LocateImageBlocks : public testing::Test {
  protected:
    void SetUp() override {
        vxtest::clear_global_options();
        blocks_before = exif_alloc_count();
    }
    void TearDown() override {
        EXPECT_EQ(exif_alloc_count(), blocks_before);
        vxtest::clear_global_options();
    }

    // Locates in a memory file exactly as large as `file`.
    static outcome locate(const bytes &file, uint16_t type = IFT_JPEG) {
        vxtest::memory_file source(file);
        outcome out;
        // Filling the record with a non-zero pattern first makes a comparison with
        // block_locations{} meaningful: it passes if the call itself cleared the fields it did not
        // set.
        std::memset(&out.found, 0xA5, sizeof out.found);
        vxtest::message_capture messages;
        out.result = locate_image_blocks(source, type, &out.found);
        out.messages = messages.text();
        out.kinds = messages.kinds();
        // The position shows where the walk stopped, and it has to be read while the source still
        // exists.
        out.position = source.position();
        return out;
    }

    uint32_t blocks_before = 0;
};

TEST_F(LocateImageBlocks, FirstApp1IsTheExifSegment) {
    const jpeg file = jpeg().app0().app1(vxtest::exif_payload(30)).app1(pattern(9)).dqt().sos();
    const outcome got = locate(file.bytes);
    EXPECT_EQ(got.result, VX_OK);
    block_locations expected{};
    // at[1] is the place of the second segment's marker. The recorded offset skips the two marker
    // bytes and points at the length field, so the length counts that field too: 2 + 6 header
    // bytes + 30 = 38.
    expected.exif_offset = file.at[1] + 2;
    expected.exif_length = 2 + 6 + 30;
    EXPECT_EQ(got.found, expected);
    EXPECT_EQ(got.position, static_cast<int32_t>(file.at[4] + 2)); // just after SOS
    EXPECT_EQ(got.messages, "");
}

// An APP2 segment is judged by its content. This one has 52 payload bytes, more than enough for a
// FlashPix header, yet it must leave the record empty and not turn the result into VX_OK.
TEST_F(LocateImageBlocks, IccProfileInApp2IsNotFlashPix) {
    bytes icc;
    vxtest::append_text(icc, "ICC_PROFILE");
    icc.push_back(0);
    vxtest::append(icc, pattern(40));
    const outcome got = locate(jpeg().app0().app2(icc).sos().bytes);
    EXPECT_EQ(got.result, VX_ERR_NO_EXIF);
    EXPECT_EQ(got.found, block_locations{});
}

// Reaching SOS with nothing recorded gives this result, which is distinct from a file that ends
// before SOS.
TEST_F(LocateImageBlocks, NoMetadataAtAllIsNoExif) {
    EXPECT_EQ(locate(jpeg().app0().dqt().sos().bytes).result, VX_ERR_NO_EXIF);
    EXPECT_EQ(locate(jpeg().sos().bytes).result, VX_ERR_NO_EXIF);
}

TEST_F(LocateImageBlocks, FlashPixRunAddsTheLaterLengthsPlus2) {
    // Length values 100, 200 and 300.
    const jpeg three = jpeg()
                           .fpxr_chunk(1, 0, pattern(85))
                           .fpxr_chunk(1, 85, pattern(185))
                           .fpxr_chunk(1, 270, pattern(285))
                           .sos();
    // Each length value is 2 for the field itself, 13 for the FlashPix header and then the data: 2
    // + 13 + 85 = 100. The chunk offsets 0, 85 and 270 are running sums of the data sizes.
    const outcome got = locate(three.bytes);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.found.fpxr_offset, three.at[0] + 2);
    // The first segment counts from its length field, so its marker is left out. The later markers
    // lie inside the run and add 2 each, giving 604 in all.
    EXPECT_EQ(got.found.fpxr_length, 100u + 202 + 302);
    EXPECT_EQ(got.found.fpxr_offset + got.found.fpxr_length, three.at[3]); // just past the run
    // FlashPix data alone is enough for VX_OK, so a caller has to test the offsets to learn which
    // blocks exist.
    EXPECT_EQ(got.found.exif_offset, 0u);
    EXPECT_EQ(got.found.audio_offset, 0u);
}

// The run is extended by segments of both kinds. The first has the bare header, 2 + 13 = 15, and
// the chunk adds its marker and 2 + 13 + 20 = 35, for a total of 52.
TEST_F(LocateImageBlocks, FlashPixSegmentsOfOtherTypesJoinTheRun) {
    const jpeg file = jpeg().fpxr_other(1).fpxr_chunk(2, 0, pattern(20)).sos();
    const outcome got = locate(file.bytes);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.found.fpxr_offset, file.at[0] + 2);
    EXPECT_EQ(got.found.fpxr_length, 15u + 2 + 35);
}

// Repeated segments are treated differently by kind: a second APP13 replaces the first, while a
// second APP1 is ignored and FlashPix segments are added up.
TEST_F(LocateImageBlocks, LastApp13IsRecorded) {
    const jpeg file = jpeg().app13(pattern(10)).app0().app13(pattern(20)).sos();
    const outcome got = locate(file.bytes);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.found.app13_offset, file.at[2] + 2);
    EXPECT_EQ(got.found.app13_length, 22u);
    EXPECT_EQ(got.found.exif_offset, 0u);
}

// Once the three kinds are known the walk stops at the next marker without reading its length. The
// price is that audio or further FlashPix segments behind that point are not recorded, so the
// order of the segments matters to the result.
TEST_F(LocateImageBlocks, ReturnsAsSoonAsExifFlashPixAndApp13AreKnown) {
    const jpeg file = jpeg()
                          .app1()
                          .fpxr_other()
                          .app13()
                          .fpxr_first_chunk(5, riff_wave())
                          .segment_with_length(0xFFE0, 0xFFFF) // would run past the end
                          .sos();
    const outcome got = locate(file.bytes);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_NE(got.found.exif_offset, 0u);
    EXPECT_NE(got.found.fpxr_offset, 0u);
    EXPECT_NE(got.found.app13_offset, 0u);
    EXPECT_EQ(got.found.fpxr_length, 15u); // the audio segment was not reached
    EXPECT_EQ(got.found.audio_offset, 0u);
    EXPECT_EQ(got.position, static_cast<int32_t>(file.at[3] + 2)); // after its marker
}

TEST_F(LocateImageBlocks, StreamStartWithPropertySetAndRiffWaveIsTheAudioPlace) {
    const bytes audio = riff_wave(pattern(40));
    const jpeg file = jpeg().app1().fpxr_first_chunk(7, audio).dqt().sos();
    const outcome got = locate(file.bytes);
    EXPECT_EQ(got.result, VX_OK);
    // The terms are the length field (2), the FlashPix header (13), the property set header (28)
    // and the audio itself. The first three add up to the 43 that is subtracted for audio_length.
    const uint32_t length_value = 2 + 13 + 28 + static_cast<uint32_t>(audio.size());
    // From the marker it is 2 marker bytes, 2 length bytes and the 13-byte header to the chunk's
    // data.
    const uint32_t chunk_data = file.at[1] + 4 + 13;
    EXPECT_EQ(got.found.audio_offset, chunk_data + 28);
    EXPECT_EQ(got.found.audio_length, length_value - 43);
    EXPECT_EQ(got.found.audio_length, audio.size());
    EXPECT_EQ(got.found.audio_stream, 7u);
    // audio_next is the place of the marker after this segment, from where a reader can go on
    // looking for further chunks of the stream.
    EXPECT_EQ(got.found.audio_next, file.at[2]);
    EXPECT_EQ(got.found.fpxr_offset, file.at[1] + 2);
    EXPECT_EQ(got.found.fpxr_length, length_value);
    // Cutting the file at the recorded place must give back the RIFF data byte for byte, which
    // checks offset and length together.
    EXPECT_EQ(bytes(file.bytes.begin() + got.found.audio_offset,
                    file.bytes.begin() + got.found.audio_offset + got.found.audio_length),
              audio);
}

// Both the stream number and audio_next have to come from the second segment. Keeping the first
// would give stream 1 and at[1].
TEST_F(LocateImageBlocks, LaterStreamStartReplacesAnEarlierOne) {
    const jpeg file =
        jpeg().fpxr_first_chunk(1, riff_wave()).fpxr_first_chunk(2, riff_wave()).sos();
    const outcome got = locate(file.bytes);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.found.audio_stream, 2u);
    EXPECT_EQ(got.found.audio_next, file.at[2]);
}

TEST_F(LocateImageBlocks, ChunksThatDoNotStartAWaveStreamRecordNoAudio) {
    const bytes not_riff = pattern(30);
    const bytes wave = riff_wave();
    // A stream start needs chunk offset 0, a property set header and a full RIFF WAVE header. The
    // last case stops at 11 bytes, one short of the 12 that hold "RIFF", the size and "WAVE".
    const jpeg cases[] = {
        jpeg().fpxr_first_chunk(1, not_riff).sos(),           // no RIFF WAVE header
        jpeg().fpxr_chunk(1, 0, riff_wave()).sos(),           // no property set header
        jpeg().fpxr_chunk(1, 100, riff_wave()).sos(),         // not the first chunk
        jpeg().fpxr_chunk(1, 0x80000000u, riff_wave()).sos(), // sign bit set: not 0
        jpeg().fpxr_first_chunk(1, bytes(wave.begin(), wave.begin() + 11)).sos(), // 11 bytes
    };
    for (const jpeg &file : cases) {
        const outcome got = locate(file.bytes);
        EXPECT_EQ(got.result, VX_OK);
        // Being no audio start does not disqualify a segment as FlashPix: it is still recorded as
        // the run.
        EXPECT_EQ(got.found.fpxr_offset, file.at[0] + 2);
        EXPECT_EQ(got.found.audio_offset, 0u);
        EXPECT_EQ(got.found.audio_length, 0u);
        EXPECT_EQ(got.found.audio_next, 0u);
    }
}

// Both headers are present here, so the chunk offset alone rules the segment out. Read as a signed
// number 0xFFFFFFFF is -1, which a test for "not above 0" would wrongly take as the first chunk.
TEST_F(LocateImageBlocks, SignBitChunkWithPropertySetAndWaveIsNotTheStreamStart) {
    bytes data = vxtest::property_set_header();
    vxtest::append(data, riff_wave());
    const jpeg file = jpeg().fpxr_chunk(1, 0xFFFFFFFFu, data).sos();
    const outcome got = locate(file.bytes);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.found.audio_offset, 0u);
}

TEST_F(LocateImageBlocks, App2ShorterThanTheFlashPixHeaderIsSkipped) {
    // Length value 12 leaves 10 payload bytes: never FlashPix.
    const bytes header = vxtest::fpxr_header(2, 1, 0);
    // The APP13 behind the short segment proves that the walk went on by the length value. It also
    // makes the result VX_OK, since the skipped APP2 records nothing.
    const jpeg file =
        jpeg().segment(0xFFE2, bytes(header.begin(), header.begin() + 10)).app13().sos();
    const outcome got = locate(file.bytes);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.found.fpxr_offset, 0u);
    EXPECT_EQ(got.found.app13_offset, file.at[1] + 2);
}

TEST_F(LocateImageBlocks, FlashPixHeaderRunningOverTheSegmentEndDoesNotDerail) {
    // Length value 13: the header's last two bytes belong to the next marker.
    // The walk still goes on at field + 13.
    const bytes header = vxtest::fpxr_header(2, 1, 5);
    // This is the shortest segment accepted as FlashPix, one byte longer than the one skipped in
    // the test before. The length field is at 4, so the next marker is at 4 + 13 = 17. Going on
    // from where the 13 header bytes end would land at 19 and miss the APP1 marker.
    const jpeg file =
        jpeg().segment(0xFFE2, bytes(header.begin(), header.begin() + 11)).app1().sos();
    const outcome got = locate(file.bytes);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.found.fpxr_offset, file.at[0] + 2);
    EXPECT_EQ(got.found.fpxr_length, 13u);
    EXPECT_EQ(got.found.exif_offset, file.at[1] + 2);
}

// An EXIF segment already found does not rescue the result: the walk must reach SOS, or know all
// three kinds, before it reports success.
TEST_F(LocateImageBlocks, FileEndingBeforeSosIsEndOfData) {
    const outcome got = locate(jpeg().app0().app1().bytes);
    EXPECT_EQ(got.result, VX_ERR_END_OF_DATA);
    // The marker cut short, then the length.
    EXPECT_EQ(locate(jpeg().app1().raw({0xFF}).bytes).result, VX_ERR_END_OF_DATA);
    // Here the marker is whole but its length field has one byte of two.
    EXPECT_EQ(locate(jpeg().app1().raw({0xFF, 0xDB, 0x00}).bytes).result, VX_ERR_END_OF_DATA);
}

// FF D9 is not accepted as a regular end of the walk, so the result is the same as for a file cut
// short, although APP1 was found.
TEST_F(LocateImageBlocks, EndOfImageWithoutSosIsEndOfData) {
    EXPECT_EQ(locate(jpeg().app1().raw({0xFF, 0xD9}).bytes).result, VX_ERR_END_OF_DATA);
}

TEST_F(LocateImageBlocks, SegmentLengthPastTheEndOfAMemoryFileIsASeekFailure) {
    const outcome got = locate(jpeg().app0().segment_with_length(0xFFE1, 5000, pattern(20)).bytes);
    EXPECT_EQ(got.result, VX_ERR_SEEK);
    // The skip is 5000 - 2 = 4998, because the length value includes the two bytes of its own
    // field, which have been read by then.
    EXPECT_EQ(got.messages,
              "Internal Error: Attempt to seek past end of memfile (SEEK_CUR 4998)\n");
    EXPECT_EQ(got.kinds, "internal");
}

// The same bytes give another error code than in memory, so callers must be ready for both when a
// length is too large.
TEST_F(LocateImageBlocks, SegmentLengthPastTheEndOfADiskFileIsEndOfData) {
    // A stream seeks past its end; the marker read there comes up short.
    const vxtest::temp_file file(
        jpeg().app0().segment_with_length(0xFFE1, 5000, pattern(20)).bytes);
    MFILE *handle = mfopen(file.c_str(), "rb");
    // The remaining lines use the handle, so a failed open has to end the test here.
    ASSERT_NE(handle, nullptr);
    block_locations found;
    EXPECT_EQ(locate_image_blocks(handle, IFT_JPEG, &found), VX_ERR_END_OF_DATA);
    mfclose(handle);
}

TEST_F(LocateImageBlocks, SegmentLength0ReadsTheLengthFieldAsTheNextMarker) {
    // APP0 with length 0 at 2; its length bytes 00 00 are read as a marker
    // at 4 whose length 4 leads to SOS at 10.
    const bytes file{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0x00, 0x04, 0xAA, 0xAA, 0xFF, 0xDA, 0, 2};
    // After the length field the position is 6, and the skip of 0 - 2 goes back to 4. That is
    // still 2 past the previous marker, so the walk moves forward even on a zero length.
    const outcome got = locate(file);
    EXPECT_EQ(got.result, VX_ERR_NO_EXIF);
    EXPECT_EQ(got.position, 12);
}

TEST_F(LocateImageBlocks, SegmentLength1StepsForwardOneByteIntoTheLengthField) {
    // APP0 with length 1 at 2: the next marker is read at 5 (01 00), its
    // length 2 leads to SOS at 9.
    const bytes file{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0x00, 0x00, 0x02, 0xFF, 0xDA, 0, 2};
    // A marker at p is followed by one at p + 2 + length: 2 + 2 + 1 = 5. The second step gives 5 +
    // 2 + 2 = 9, and reading SOS there ends at 11.
    const outcome got = locate(file);
    EXPECT_EQ(got.result, VX_ERR_NO_EXIF);
    EXPECT_EQ(got.position, 11);
}

// Guards against an endless loop. Each zero length advances the walk by 2 bytes, so it gets
// through the 4000 zeros and runs out of data at the length field after the last marker.
TEST_F(LocateImageBlocks, RunOfZeroLengthsEndsAtTheEndOfTheFile) {
    bytes file{0xFF, 0xD8};
    file.resize(4002, 0x00); // marker 0000, length 0000, over and over
    const outcome got = locate(file);
    EXPECT_EQ(got.result, VX_ERR_END_OF_DATA);
}

TEST_F(LocateImageBlocks, FillBytesBeforeAMarkerAreSteppedOver) {
    // FF D8 | FF.. FF E1 length ... | FF.. FF ED length ... | FF.. FF DA
    const bytes plain = jpeg().app1().app13().sos().bytes;
    const outcome clean = locate(plain);
    ASSERT_EQ(clean.result, VX_OK);
    // The recorded offset is that of the length field, so 2 less is the marker, where the fill
    // bytes have to go in.
    const auto app13_marker = static_cast<std::size_t>(clean.found.app13_offset) - 2;
    const auto sos_marker = static_cast<std::size_t>(clean.position) - 2;
    for (const std::size_t fill : {1U, 2U, 300U}) {
        // The fill goes in from the back to the front, innermost call first, so that an insertion
        // does not shift the places still to be used.
        const bytes file =
            with_fill(with_fill(with_fill(plain, sos_marker, fill), app13_marker, fill), 2, fill);
        const outcome got = locate(file);
        EXPECT_EQ(got.result, VX_OK) << fill;
        // A block moves by the fill in front of it: one run before APP1, two before APP13 and
        // three before SOS. With a fill of 300 the EXIF offset goes from 4 to 304.
        EXPECT_EQ(got.found.exif_offset, 4 + fill) << fill;
        EXPECT_EQ(got.found.exif_length, clean.found.exif_length) << fill;
        EXPECT_EQ(got.found.app13_offset, clean.found.app13_offset + 2 * fill) << fill;
        EXPECT_EQ(got.position, clean.position + static_cast<int32_t>(3 * fill)) << fill;
        EXPECT_EQ(got.messages, "");
    }
}

// Looking for the byte that ends the fill must stop at the end of the file.
TEST_F(LocateImageBlocks, FileEndingInFillBytesIsEndOfData) {
    bytes file = jpeg().app1().bytes;
    file.insert(file.end(), 5, 0xFF);
    EXPECT_EQ(locate(file).result, VX_ERR_END_OF_DATA);
}

TEST_F(LocateImageBlocks, EveryPrefixOfAFileEndsWithAnErrorOrTheFullResult) {
    const jpeg file = jpeg()
                          .app0()
                          .app1(vxtest::exif_payload(40))
                          .fpxr_first_chunk(3, riff_wave(pattern(30)))
                          .fpxr_chunk(3, 42, pattern(20))
                          .dqt()
                          .sos();
    const outcome full = locate(file.bytes);
    ASSERT_EQ(full.result, VX_OK);
    ASSERT_NE(full.found.audio_offset, 0u);
    // The smallest size that can succeed: the SOS marker has to be complete, but nothing after it
    // is needed.
    const uint32_t sos_read = file.at[5] + 2;
    // Many of the cut files make a seek fail, which would print a message. TearDown clears the
    // setting again.
    global_options.quiet = 1;
    for (std::size_t size = 0; size <= file.bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const outcome got = locate(bytes(file.bytes.begin(), file.bytes.begin() + size));
        if (size >= sos_read) {
            EXPECT_EQ(got.result, VX_OK);
            EXPECT_EQ(got.found, full.found);
        } else {
            // Which error comes depends on the cut: a skip over missing payload fails as a seek, a
            // short marker or length as end of data.
            EXPECT_TRUE(got.result == VX_ERR_END_OF_DATA || got.result == VX_ERR_SEEK)
                << got.result;
        }
    }
}

TEST_F(LocateImageBlocks, OtherTypesAreNotRecognisedWithTheRecordCleared) {
    // The codes left out are 1 and 2, MRW and JPEG. The bytes are a valid JPEG start each time, so
    // the refusal rests on the type argument and not on the content.
    for (uint16_t type : {0, 3, 4, 5, 6, 7, 8, 200}) {
        const outcome got = locate(jpeg().app1().sos().bytes, type);
        EXPECT_EQ(got.result, VX_ERR_NOT_RECOGNISED_EXIF);
        EXPECT_EQ(got.found, block_locations{});
    }
}

// ---- MRW ----

TEST_F(LocateImageBlocks, MrwTtwAfterPrdIsFoundAndTheHandleIsPositionedThere) {
    const bytes file =
        mrw().block(vxtest::prd_tag, bytes(24)).block(vxtest::ttw_tag, pattern(60)).file();
    const outcome got = locate(file, IFT_MRW);
    EXPECT_EQ(got.result, VX_OK);
    block_locations expected{};
    // The file header takes 8 bytes, the PRD block 8 + 24 and the TTW header 8, so the data starts
    // at 48. Unlike the JPEG offset, this one points at the data itself, and the length leaves the
    // block header out.
    expected.exif_offset = 48;
    expected.exif_length = 60;
    EXPECT_EQ(got.found, expected);
    EXPECT_EQ(got.position, 48);
}

TEST_F(LocateImageBlocks, MrwWithoutTtwIsNoExif) {
    const bytes file = mrw().block(vxtest::prd_tag, bytes(24)).file();
    EXPECT_EQ(locate(file, IFT_MRW).result, VX_ERR_NO_EXIF);
}

TEST_F(LocateImageBlocks, MrwTtwBeyondTheFirst2048BytesIsNoExif) {
    const bytes file =
        mrw().block(vxtest::prd_tag, bytes(3000)).block(vxtest::ttw_tag, pattern(60)).file();
    const outcome got = locate(file, IFT_MRW);
    EXPECT_EQ(got.result, VX_ERR_NO_EXIF);
    // The search works on a 2048-byte buffer. The PRD data would end at 8 + 8 + 3000 = 3016, so
    // the skip is refused; the caller sees the ordinary "no EXIF" result and the cause shows up in
    // the message.
    EXPECT_EQ(got.messages, "Error: Attempt to skip past end of buffer(3000,441), exiting\n");
}

TEST_F(LocateImageBlocks, MrwTtwHeaderJustInsideTheFirst2048Bytes) {
    // PRD data fills up to 2040; the TTW header takes 2040..2048.
    const bytes file =
        mrw().block(vxtest::prd_tag, bytes(2024)).block(vxtest::ttw_tag, pattern(60)).file();
    const outcome got = locate(file, IFT_MRW);
    EXPECT_EQ(got.result, VX_OK);
    // The header must lie in the buffer, the data need not: 8 + 8 + 2024 + 8 = 2048 is the first
    // byte behind it.
    EXPECT_EQ(got.found.exif_offset, 2048u);
}

// Lengths 0 and 4 leave no room for an 8-byte block header, so the TTW block is not looked at even
// though it is there. A length far beyond the file still finds it, so the value need not agree
// with the file size.
TEST_F(LocateImageBlocks, MrwHeaderLengths0And4FindNothing) {
    const mrw blocks = mrw().block(vxtest::ttw_tag, pattern(20));
    EXPECT_EQ(locate(blocks.file_with_header_length(0), IFT_MRW).result, VX_ERR_NO_EXIF);
    EXPECT_EQ(locate(blocks.file_with_header_length(4), IFT_MRW).result, VX_ERR_NO_EXIF);
    EXPECT_EQ(locate(blocks.file_with_header_length(0xFFFFFFFFu), IFT_MRW).result, VX_OK);
}

TEST_F(LocateImageBlocks, EmptyMrwFileIsAReadError) {
    // The memory file has room for 16 bytes but holds no data, so it is the read that comes back
    // empty.
    vxtest::memory_file source({}, 16);
    block_locations found;
    vxtest::message_capture messages;
    EXPECT_EQ(locate_image_blocks(source, IFT_MRW, &found), VX_ERR_READ);
    EXPECT_THAT(messages.text(), testing::StartsWith("Can't read Minolta RAW file: "));
}

TEST_F(LocateImageBlocks, MrwSeekToTheTtwDataFailingIsASeekFailure) {
    // The TTW header ends the file; the data would start at its end, where a
    // memory file as large as its data refuses a seek from the start.
    const bytes file = mrw().block_with_length(vxtest::ttw_tag, 100).file_with_header_length(1000);
    // The TTW header spans 8 to 16 and the declared length of 1000 lets the search reach it. The
    // block is therefore found, and the failure comes from the absolute seek to 16.
    const outcome got = locate(file, IFT_MRW);
    EXPECT_EQ(got.result, VX_ERR_SEEK);
    EXPECT_EQ(got.messages, "Internal Error: Attempt to seek past end of memfile (SEEK_SET 16)\n");
    EXPECT_EQ(got.kinds, "internal");
}

TEST_F(LocateImageBlocks, MrwWorkBufferThatCantBeAllocatedIsOutOfMemory) {
    const bytes file = mrw().block(vxtest::ttw_tag, pattern(20)).file();
    vxtest::memory_file source(file);
    block_locations found;
    // Armed after the file and its source are built, so that the allocation to fail is the work
    // buffer; the Size=2048 in the message confirms it.
    vx::alloc_testing::fail_nth_allocation(1);
    vxtest::message_capture said;
    const int result = locate_image_blocks(source, IFT_MRW, &found);
    const std::string messages = said.text();
    // Turned off before the checks, so that later tests allocate normally. The source line number
    // in the message is left out of the comparison, as it changes with edits.
    vx::alloc_testing::fail_nth_allocation(0);
    EXPECT_EQ(result, VX_ERR_NO_MEMORY);
    EXPECT_THAT(messages, testing::HasSubstr("Can't allocate memory: Type=MR, Line="));
    EXPECT_THAT(
        messages,
        testing::HasSubstr("Size=2048\nError: Could not allocate memory for Minolta Raw file\n"));
}

TEST_F(LocateImageBlocks, EveryPrefixOfAnMrwFileIsHandled) {
    const bytes file =
        mrw().block(vxtest::prd_tag, bytes(24)).block(vxtest::ttw_tag, pattern(60)).file();
    global_options.quiet = 1;
    for (std::size_t size = 0; size <= file.size(); ++size) {
        SCOPED_TRACE(size);
        // The one spare byte matters at size 48, where the TTW data would start exactly at the end
        // of the file: without it the seek would be refused, as in the test for a failing seek.
        vxtest::memory_file source(bytes(file.begin(), file.begin() + size), size + 1);
        block_locations found;
        const int result = locate_image_blocks(source, IFT_MRW, &found);
        // A single byte already counts as a successful read, so sizes 1 to 47 are "no EXIF". From
        // 48 on the header is complete, and the 60 data bytes it announces are not required to be
        // there.
        if (size == 0)
            EXPECT_EQ(result, VX_ERR_READ);
        else if (size < 48)
            EXPECT_EQ(result, VX_ERR_NO_EXIF);
        else {
            EXPECT_EQ(result, VX_OK);
            EXPECT_EQ(found.exif_offset, 48u);
        }
    }
}

} // namespace
