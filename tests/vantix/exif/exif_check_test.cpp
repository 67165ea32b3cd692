// Whether the block the walk located is an EXIF block: vx_exif_check on the
// first APP1 segment of JPEG files and the TTW block of MRW files, with the
// handle where it was before.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_blocks.h>
#include <vantix/image_types.h>
#include <vantix/vx_exif.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "support/image_builder.hpp"
#include "support/memory_file.hpp"
#include "support/temp_file.hpp"

namespace {

using vxtest::bytes;
using vxtest::jpeg;
using vxtest::mrw;

using ExifCheck = vxtest::fresh_settings;

struct check_case {
    const char *name;
    bytes file;
    uint16_t type;
    int result;
};

void PrintTo(const check_case &c, std::ostream *os) {
    *os << c.name;
}

class ExifChecks : public ExifCheck, public testing::WithParamInterface<check_case> {};

// Each file is walked, then checked; the walk's position is what the check
// leaves, and it prints nothing.
TEST_P(ExifChecks, GiveTheirResultAndKeepThePosition) {
    vxtest::message_capture messages;
    const check_case &c = GetParam();
    vxtest::memory_file file(c.file);
    block_locations found;
    const int located = locate_image_blocks(file, c.type, &found);
    ASSERT_TRUE(located == VX_OK || located == VX_ERR_NO_EXIF) << located;
    const int32_t position = file.position();
    EXPECT_EQ(vx_exif_check(file, c.type, &found), c.result);
    EXPECT_EQ(messages.take(), "");
    EXPECT_EQ(file.position(), position);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExifChecks,
    testing::Values(
        check_case{"JpegExif", jpeg().app0().app1(vxtest::exif_payload(30)).sos().bytes, IFT_JPEG,
                   VX_OK},
        check_case{"JpegOneByteAfterTheIdentifier",
                   jpeg().app1(vxtest::exif_payload(1)).sos().bytes, IFT_JPEG, VX_OK},
        check_case{"JpegXmpFirst",
                   jpeg().app1(vxtest::xmp_packet()).app1(vxtest::exif_payload(30)).sos().bytes,
                   IFT_JPEG, VX_ERR_NO_EXIF_HEADER},
        check_case{"JpegEmptyApp1", jpeg().app1({}).sos().bytes, IFT_JPEG, VX_ERR_NO_EXIF_HEADER},
        check_case{"JpegTooShortForTheIdentifier",
                   jpeg().app1(vxtest::as_bytes("Exif")).sos().bytes, IFT_JPEG,
                   VX_ERR_NO_EXIF_HEADER},
        check_case{"JpegIdentifierOnly", jpeg().app1(vxtest::exif_payload(0)).sos().bytes, IFT_JPEG,
                   VX_ERR_NO_EXIF},
        check_case{"JpegOnlyIptc", jpeg().app13().sos().bytes, IFT_JPEG, VX_ERR_NO_EXIF},
        check_case{"JpegNoMetadata", jpeg().app0().sos().bytes, IFT_JPEG, VX_ERR_NO_EXIF},
        check_case{"MrwTtw",
                   mrw().block(vxtest::prd_tag, bytes(24)).block(vxtest::ttw_tag, bytes(40)).file(),
                   IFT_MRW, VX_OK},
        check_case{"MrwEmptyTtw",
                   mrw().block(vxtest::ttw_tag, {}).block(vxtest::prd_tag, bytes(8)).file(),
                   IFT_MRW, VX_ERR_NO_EXIF}),
    [](const testing::TestParamInfo<check_case> &info) { return info.param.name; });

// The MRW copy starts where the walk left the handle: after the check it
// still takes the TTW data, however often the two are made.
TEST_F(ExifCheck, AnMrwHandleStaysWhereExifCopyNeedsIt) {
    const bytes tiff = vxtest::pattern(500, 9);
    vxtest::memory_file file(
        mrw().block(vxtest::prd_tag, bytes(24)).block(vxtest::ttw_tag, tiff).file());
    block_locations found;
    ASSERT_EQ(locate_image_blocks(file, IFT_MRW, &found), VX_OK);
    EXPECT_EQ(vx_exif_check(file, IFT_MRW, &found), VX_OK);
    EXPECT_EQ(vx_exif_check(file, IFT_MRW, &found), VX_OK);
    auto destination = vxtest::memory_file::with_room(1000);
    ASSERT_EQ(exif_copy(file, IFT_MRW, &found, destination), VX_OK);
    const bytes written = destination.content();
    ASSERT_EQ(written.size(), 2u + 2u + 6u + tiff.size());
    EXPECT_EQ(bytes(written.begin() + 10, written.end()), tiff);
}

// On a file: the identifier is read through the stream and the position
// restored, here just after the SOS marker where the walk ended.
TEST_F(ExifCheck, AStreamHandleIsPutBackWhereItWas) {
    const bytes image = jpeg().app0().app1(vxtest::exif_payload(5000)).sos().bytes;
    const vxtest::temp_file source(image);
    uint16_t type = IFT_UNKNOWN;
    MFILE *in = nullptr;
    ASSERT_EQ(open_image_file(source.c_str(), "rb", &type, &in), VX_OK);
    block_locations found;
    ASSERT_EQ(locate_image_blocks(in, type, &found), VX_OK);
    const int32_t position = mftell(in);
    EXPECT_EQ(vx_exif_check(in, type, &found), VX_OK);
    EXPECT_EQ(mftell(in), position);
    // What the stream holds there still follows.
    unsigned char after_sos = 0;
    ASSERT_EQ(mfread(&after_sos, 1, 1, in), 1u);
    EXPECT_EQ(after_sos, image.at(static_cast<std::size_t>(position)));
    close_file(in);
}

// A walk that stops as soon as it knows the EXIF, FlashPix and APP13 places
// may leave the handle at the very end of a memory file's buffer, where only
// a move from the current position can bring it back.
TEST_F(ExifCheck, AHandleAtTheVeryEndOfAMemoryFileIsPutBack) {
    vxtest::message_capture messages;
    const bytes image =
        jpeg().app1(vxtest::exif_payload(20)).fpxr_other().app13().raw({0xFF, 0xD9}).bytes;
    vxtest::memory_file file(image);
    block_locations found;
    ASSERT_EQ(locate_image_blocks(file, IFT_JPEG, &found), VX_OK);
    ASSERT_EQ(file.position(), static_cast<int32_t>(image.size()));
    EXPECT_EQ(vx_exif_check(file, IFT_JPEG, &found), VX_OK);
    EXPECT_EQ(messages.take(), "");
    EXPECT_EQ(file.position(), static_cast<int32_t>(image.size()));
}

// A file cut after the walk: the identifier can't be read.
TEST_F(ExifCheck, AnIdentifierCutOffIsEndOfData) {
    const bytes image = jpeg().app0().app1(vxtest::exif_payload(30)).sos().bytes;
    vxtest::memory_file whole(image);
    block_locations found;
    ASSERT_EQ(locate_image_blocks(whole, IFT_JPEG, &found), VX_OK);
    vxtest::memory_file cut(bytes(image.begin(), image.begin() + found.exif_offset + 4),
                            image.size());
    EXPECT_EQ(vx_exif_check(cut, IFT_JPEG, &found), VX_ERR_END_OF_DATA);
    EXPECT_EQ(cut.position(), 0);
}

TEST_F(ExifCheck, PlacesNoSeekCanReachOrTypesWithoutOneAreRefused) {
    vxtest::memory_file file(jpeg().app1().sos().bytes);
    block_locations far{};
    far.exif_offset = INT32_MAX - 1;
    far.exif_length = 100;
    EXPECT_EQ(vx_exif_check(file, IFT_JPEG, &far), VX_ERR_SEEK);
    block_locations found;
    ASSERT_EQ(locate_image_blocks(file, IFT_JPEG, &found), VX_OK);
    for (const uint16_t type : {IFT_TIFF, IFT_RAF, IFT_UNKNOWN})
        EXPECT_EQ(vx_exif_check(file, type, &found), VX_ERR_NOT_RECOGNISED_EXIF) << type;
}

} // namespace
