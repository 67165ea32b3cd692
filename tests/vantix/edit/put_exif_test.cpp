// vx_put_exif: where the block goes in pictures of every layout, that every
// other byte stays as it was, and which blocks and pictures are refused
// before the destination is touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vantix/errors.h>
#include <vantix/vx_edit.h>

#include "support/file_state.hpp"
#include "support/image_builder.hpp"
#include "support/message_capture.hpp"
#include "tests/vantix/edit/edit_support.hpp"

namespace {

using vxtest::bytes;
using vxtest::jpeg;
using vxtest::names_in;
using vxtest::spliced;
using names = std::vector<std::string>;

const bytes block = vxtest::exif_block(40);
const bytes new_app1 = vxtest::segment_bytes(0xFFE1, block);

struct placement {
    const char *name;
    bytes picture;
    bytes expected;
};

void PrintTo(const placement &c, std::ostream *os) {
    *os << c.name;
}

// The picture with the segment `index` replaced by the new APP1.
placement replacing(const char *name, const jpeg &j, std::size_t index) {
    return {name, j.bytes, spliced(j.bytes, j.at[index], j.at[index + 1], new_app1)};
}

// The picture with the new APP1 at `offset`.
placement inserting(const char *name, const bytes &picture, std::size_t offset) {
    return {name, picture, spliced(picture, offset, offset, new_app1)};
}

std::vector<placement> placements() {
    const jpeg usual = jpeg().app0().app1(vxtest::exif_app1(300)).dqt().sos();
    const jpeg no_app0 = jpeg().app1(vxtest::exif_app1(30)).app13().dqt().sos();
    const jpeg after_xmp =
        jpeg().app0().app1(vxtest::xmp_packet()).app1(vxtest::exif_app1(50)).dqt().sos();
    const jpeg two_exif =
        jpeg().app1(vxtest::exif_app1(20)).app1(vxtest::exif_app1(70)).dqt().sos();
    // An empty APP1 and one too short for the identifier are not EXIF blocks.
    const jpeg short_app1s =
        jpeg().app1({}).app1(vxtest::as_bytes("Exif")).app1(vxtest::exif_app1(8)).sos();
    const jpeg two_app0 = jpeg().app0().app0().segment(0xFFFE, vxtest::pattern(5)).dqt().sos();
    // Only the run of APP0 segments right after the start marker counts.
    const jpeg app0_later = jpeg().app0().dqt().app0().sos();
    const jpeg bare = jpeg().dqt().sos();
    jpeg trailing = jpeg().app0().app1(vxtest::exif_app1(10)).sos();
    trailing.raw(vxtest::pattern(333, 0x10));
    // Fill bytes before the APP1 and before the DQT stay where they were.
    const jpeg plain = jpeg().app0().app1(vxtest::exif_app1(10)).dqt().sos();
    const bytes filled =
        vxtest::with_fill(vxtest::with_fill(plain.bytes, plain.at[2], 2), plain.at[1], 3);
    // Scan data longer than a pass of the copy, which the kernel copies.
    jpeg big_scan = jpeg().app0().app1(vxtest::exif_app1(10)).sos();
    big_scan.raw(vxtest::pattern(700000, 0x33));
    return {
        replacing("ReplacesTheExifSegment", usual, 1),
        replacing("ReplacesAFirstExifSegment", no_app0, 0),
        replacing("ReplacesTheExifSegmentAfterAnXmpOne", after_xmp, 2),
        replacing("ReplacesTheFirstOfTwoAndKeepsTheOther", two_exif, 0),
        replacing("PassesOverApp1SegmentsTooShortForExif", short_app1s, 2),
        replacing("KeepsWhatFollowsTheEndMarker", trailing, 1),
        replacing("KeepsScanDataLongerThanACopyPass", big_scan, 1),
        {"KeepsFillBytes", filled, spliced(filled, plain.at[1] + 3, plain.at[2] + 3, new_app1)},
        inserting("AddsTheBlockAfterTheApp0Run", two_app0.bytes, two_app0.at[2]),
        inserting("AddsTheBlockAfterTheFirstApp0Only", app0_later.bytes, app0_later.at[1]),
        inserting("AddsTheBlockAfterTheStartMarker", bare.bytes, 2),
    };
}

class PutExif : public vxtest::edit_test, public testing::WithParamInterface<placement> {};

TEST_P(PutExif, WritesThePictureWithTheBlockInPlace) {
    const placement &c = GetParam();
    const auto image = dir.put("in.jpg", c.picture);
    const auto out = dir.file("out.jpg");
    EXPECT_EQ(vx_put_exif(image.c_str(), block.data(), block.size(), out.c_str(), 0), VX_OK);
    EXPECT_TRUE(vxtest::read_file(out) == vxtest::as_text(c.expected));
    EXPECT_EQ(vxtest::read_file(image), vxtest::as_text(c.picture));
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "out.jpg"}));
}

// The same picture edited in place: the result is the same, under the same
// name, with nothing else left.
TEST_P(PutExif, EditsThePictureItself) {
    const placement &c = GetParam();
    const auto image = dir.put("in.jpg", c.picture);
    EXPECT_EQ(vx_put_exif(image.c_str(), block.data(), block.size(), image.c_str(), 0), VX_OK);
    EXPECT_TRUE(vxtest::read_file(image) == vxtest::as_text(c.expected));
    EXPECT_EQ(names_in(dir.path()), names{"in.jpg"});
}

INSTANTIATE_TEST_SUITE_P(Pictures, PutExif, testing::ValuesIn(placements()),
                         [](const testing::TestParamInfo<placement> &info) {
                             return info.param.name;
                         });

class PutExifBlocks : public vxtest::edit_test {};

// A block of either byte order, up to the most one segment holds.
TEST_F(PutExifBlocks, TakesEitherByteOrderUpToAFullSegment) {
    const jpeg picture = jpeg().app0().app1(vxtest::exif_app1(20)).sos();
    const auto image = dir.put("in.jpg", picture.bytes);
    const bytes big = vxtest::exif_block(65533 - 20, true);
    ASSERT_EQ(big.size(), 65533u);
    for (const bytes &b : {vxtest::exif_block(0, true), big}) {
        EXPECT_EQ(vx_put_exif(image.c_str(), b.data(), b.size(), dir.file("out.jpg").c_str(), 0),
                  VX_OK);
        const bytes expected =
            spliced(picture.bytes, picture.at[1], picture.at[2], vxtest::segment_bytes(0xFFE1, b));
        EXPECT_TRUE(vxtest::read_file(dir.file("out.jpg")) == vxtest::as_text(expected));
    }
}

struct bad_block {
    const char *name;
    bytes block;
    int result;
};

void PrintTo(const bad_block &c, std::ostream *os) {
    *os << c.name;
}

bytes with_byte(bytes b, std::size_t at, unsigned char value) {
    b[at] = value;
    return b;
}

class PutExifBadBlocks : public vxtest::edit_test, public testing::WithParamInterface<bad_block> {};

// Refused before anything is opened: an existing destination stays, a new
// one is not made, and nothing is said.
TEST_P(PutExifBadBlocks, AreRefusedBeforeTheDestinationIsTouched) {
    vxtest::message_capture messages;
    const bad_block &c = GetParam();
    const auto image = dir.put("in.jpg", jpeg().app0().sos().bytes);
    const auto existing = dir.put("keep.jpg", bytes(100, 'k'));
    const vxtest::file_state before = vxtest::state_of(existing);
    for (const std::string &out : {existing, dir.file("new.jpg")})
        EXPECT_EQ(vx_put_exif(image.c_str(), c.block.data(), c.block.size(), out.c_str(), 0),
                  c.result);
    EXPECT_EQ(messages.take(), "");
    EXPECT_EQ(vxtest::state_of(existing), before);
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "keep.jpg"}));
}

const bytes good = vxtest::exif_block(); // 6 + 8 + 6 bytes; IFD0 at 8

INSTANTIATE_TEST_SUITE_P(
    Blocks, PutExifBadBlocks,
    testing::Values(
        bad_block{"OneByteMoreThanASegmentHolds", vxtest::exif_block(65534 - 20),
                  VX_ERR_EXIF_TOO_LONG},
        bad_block{"Empty", {}, VX_ERR_NO_EXIF_HEADER},
        bad_block{"NoIdentifier", with_byte(good, 4, 'x'), VX_ERR_NO_EXIF_HEADER},
        bad_block{"IdentifierOnly", vxtest::exif_app1(0), VX_ERR_END_OF_DATA},
        bad_block{"HeaderCutShort", bytes(good.begin(), good.begin() + 13), VX_ERR_END_OF_DATA},
        bad_block{"UnknownByteOrder", with_byte(good, 7, 'M'), VX_ERR_UNKNOWN_BYTE_ORDER},
        bad_block{"NotFortyTwo", with_byte(good, 8, 43), VX_ERR_NO_TIFF_TAG},
        bad_block{"Ifd0InsideTheHeader", with_byte(good, 10, 7), VX_ERR_EXIF_OFFSET},
        // 14 bytes of TIFF data: an IFD0 at 13 has no room for its count.
        bad_block{"Ifd0WithoutItsCount", with_byte(good, 10, 13), VX_ERR_EXIF_OFFSET},
        bad_block{"Ifd0PastTheEnd", with_byte(good, 13, 1), VX_ERR_EXIF_OFFSET}),
    [](const testing::TestParamInfo<bad_block> &info) { return info.param.name; });

TEST_F(PutExifBlocks, AnIfd0ThatJustHoldsItsCountIsTaken) {
    const auto image = dir.put("in.jpg", jpeg().app0().sos().bytes);
    const bytes b = with_byte(good, 10, 12);
    EXPECT_EQ(vx_put_exif(image.c_str(), b.data(), b.size(), dir.file("out.jpg").c_str(), 0),
              VX_OK);
}

TEST_F(PutExifBlocks, MissingArgumentsAreInvalid) {
    const auto image = dir.put("in.jpg", jpeg().app0().sos().bytes);
    const char *out = "never-made.jpg";
    EXPECT_EQ(vx_put_exif(nullptr, good.data(), good.size(), out, 0), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_put_exif(image.c_str(), good.data(), good.size(), nullptr, 0),
              VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_put_exif(image.c_str(), nullptr, 20, out, 0), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(names_in(dir.path()), names{"in.jpg"});
}

} // namespace
