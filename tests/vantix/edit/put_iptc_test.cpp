// vx_put_iptc: the IPTC resource of a picture's Photoshop APP13 segment
// replaced, added or removed, the other resources and every other byte kept;
// the streams and pictures it refuses.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <vantix/errors.h>
#include <vantix/vx_edit.h>
#include <vantix/vx_output.h>

#include "support/file_state.hpp"
#include "support/image_builder.hpp"
#include "support/message_capture.hpp"
#include "tests/vantix/edit/edit_support.hpp"

namespace {

using vxtest::bytes;
using vxtest::jpeg;
using vxtest::names_in;
using names = std::vector<std::string>;

// An image resource: "8BIM", id, a Pascal name padded to even, the data
// size, the data padded to even.
bytes resource(std::uint16_t id, const bytes &data, std::string_view name = "") {
    // Built field by field with the sizes big-endian. With no name the header before the data
    // takes 4 + 2 + 2 + 4 = 12 bytes, the figure the size limit tests count with.
    bytes out{'8', 'B', 'I', 'M'};
    vxtest::append_be16(out, id);
    out.push_back(static_cast<unsigned char>(name.size()));
    vxtest::append(out, vxtest::as_bytes(name));
    // The length byte counts toward the even size, so it is a name of even length that needs the
    // zero: "thumb" takes 1 + 5 = 6 bytes and gets none, while no name at all takes 1 byte and is
    // padded to 2.
    if (name.size() % 2 == 0) out.push_back(0);
    // The size written is that of the data without its padding; a reader has to round it up itself
    // to find the next resource.
    vxtest::append_be32(out, static_cast<std::uint32_t>(data.size()));
    vxtest::append(out, data);
    if (data.size() % 2 != 0) out.push_back(0);
    return out;
}

// An APP13 payload: the identifier, then the resources.
bytes photoshop(const std::vector<bytes> &resources) {
    // The length is given by hand because the identifier includes its closing zero byte: 13
    // characters and the zero make 14. A view built from the bare literal would stop at the zero.
    bytes out = vxtest::as_bytes(std::string_view("Photoshop 3.0\0", 14));
    for (const bytes &r : resources)
        vxtest::append(out, r);
    return out;
}

// An IIM dataset, in the extended length form above 32,767 bytes.
bytes dataset(std::uint8_t number, const bytes &value) {
    // Tag marker, record 2, dataset number. With the two length bytes of the short form the header
    // is 5 bytes, with the extended form 9.
    bytes out{0x1C, 2, number};
    // The top bit of the 16-bit length marks the extended form, so 32,767 is the largest value
    // length the short form can state.
    if (value.size() > 32767) {
        // Top bit set, and in the lower bits a 4: the number of length bytes that follow.
        vxtest::append_be16(out, 0x8004);
        vxtest::append_be32(out, static_cast<std::uint32_t>(value.size()));
    } else {
        vxtest::append_be16(out, static_cast<std::uint32_t>(value.size()));
    }
    vxtest::append(out, value);
    return out;
}

const bytes stream = dataset(0x78, vxtest::as_bytes("odd")); // 8 bytes: 1C 02 78 00 03 "odd"
// A second dataset with no value adds 5 bytes to the 8 of `stream`. The 13 bytes are an odd size,
// so the resource made from them must end in a padding byte that its size field leaves out.
// `stream` has to be defined above, as these constants are initialized in the order they stand.
const bytes odd_stream = vxtest::join({stream, {0x1C, 2, 0x19, 0, 0}});
const bytes old_iptc = resource(0x0404, dataset(0x19, vxtest::as_bytes("old keyword")));
// Odd in both places, a name of 5 and data of 33 bytes, so that a walk over the resources must get
// both paddings right to find what follows. It takes 4 + 2 + 6 + 4 + 34 = 50 bytes.
const bytes thumbnail = resource(0x040C, vxtest::pattern(33), "thumb");
const bytes resolution = resource(0x03ED, vxtest::pattern(16));
// What the call should make of `odd_stream`: 12 bytes of header, 13 of data and one of padding.
const bytes new_iptc = resource(0x0404, odd_stream);

// One picture, the stream put into it and the whole file expected back. An empty stream asks for
// the IPTC resource to be removed.
struct iptc_case {
    const char *name;
    bytes picture;
    bytes stream;
    bytes expected;
};

void PrintTo(const iptc_case &c, std::ostream *os) {
    *os << c.name;
}

// The picture made by `build` around the APP13 payload `app13` (none when
// empty).
template <class Build>
bytes around(const bytes &app13, Build &&build) {
    // Calling one builder with two payloads gives two pictures that differ in that APP13 segment
    // alone, so the comparison also catches a change to a byte elsewhere.
    return build(app13).bytes;
}

// The third member of a case is the stream; the cases with {} there are the removals. Picture and
// expected result come from the same builder, and an empty payload given to `around` stands for a
// picture that has no such segment.
std::vector<iptc_case> iptc_cases() {
    const auto usual = [](const bytes &app13) {
        jpeg j = jpeg().app0().app1(vxtest::exif_app1(30));
        // Empty means no segment at all, which is not the same as a segment holding the bare
        // identifier: a removal that leaves no resource must take the segment away too.
        if (!app13.empty()) j.app13(app13);
        // The return type is deduced as a plain object, so the caller gets a copy and not a
        // reference to the local `j`. The 9 bytes added after the scan must come through
        // unchanged.
        return j.dqt().sos().raw(vxtest::pattern(9, 0xE0));
    };
    // With neither APP0 nor APP1 there is no run to go behind, so a new segment belongs at offset
    // 2, before the DQT.
    const auto bare = [](const bytes &app13) {
        jpeg j;
        if (!app13.empty()) j.app13(app13);
        return j.dqt().sos();
    };
    // The APP0 and APP1 run ends at the COM; the other APP13 is kept.
    const auto others = [](const bytes &app13) {
        // Two APP1 segments follow the APP0, so a new APP13 placed after the first of them, or
        // after the APP0, would not match. The later APP13 does not take the stream either: it
        // stands in the picture and in the expected result alike.
        jpeg j = jpeg().app0().app1(vxtest::exif_app1(30)).app1(vxtest::xmp_packet());
        if (!app13.empty()) j.app13(app13);
        return j.segment(0xFFFE, vxtest::pattern(4)).app13(vxtest::pattern(20)).dqt().sos();
    };
    return {
        {"ReplacesTheIptcResourceInItsPlace",
         around(photoshop({resolution, old_iptc, thumbnail}), usual), odd_stream,
         around(photoshop({resolution, new_iptc, thumbnail}), usual)},
        {"ReplacesTheOnlyResource", around(photoshop({old_iptc}), usual), odd_stream,
         around(photoshop({new_iptc}), usual)},
        {"PutsTheResourceFirstWhereThereIsNone", around(photoshop({thumbnail, resolution}), usual),
         stream, around(photoshop({resource(0x0404, stream), thumbnail, resolution}), usual)},
        {"LeavesOutLaterIptcResources",
         around(photoshop({old_iptc, thumbnail, resource(0x0404, vxtest::pattern(6))}), usual),
         odd_stream, around(photoshop({new_iptc, thumbnail}), usual)},
        {"AddsASegmentAfterTheApp0AndApp1Run", around({}, others), odd_stream,
         around(photoshop({new_iptc}), others)},
        {"AddsASegmentAfterTheStartMarker", around({}, bare), odd_stream,
         around(photoshop({new_iptc}), bare)},
        {"RemovesTheIptcResource",
         around(photoshop({thumbnail, old_iptc, resolution}), usual),
         {},
         around(photoshop({thumbnail, resolution}), usual)},
        {"RemovesASegmentLeftEmpty", around(photoshop({old_iptc}), others), {}, around({}, others)},
        {"CopiesAPictureWithNothingToRemove", around({}, usual), {}, around({}, usual)},
    };
}

class PutIptc : public vxtest::edit_test, public testing::WithParamInterface<iptc_case> {};

TEST_P(PutIptc, WritesThePictureWithTheStreamInPlace) {
    const iptc_case &c = GetParam();
    const auto image = dir.put("in.jpg", c.picture);
    const auto out = dir.file("out.jpg");
    // Written to another file first, while in.jpg still holds the case's picture; the call below
    // replaces that picture, so the two can't change places.
    EXPECT_EQ(vx_put_iptc(image.c_str(), c.stream.data(), c.stream.size(), out.c_str(), 0), VX_OK);
    // Compared inside EXPECT_TRUE, so a failure does not print two whole binary files.
    EXPECT_TRUE(vxtest::read_file(out) == vxtest::as_text(c.expected));
    // The same edit with the picture as its own destination must give the same bytes.
    EXPECT_EQ(vx_put_iptc(image.c_str(), c.stream.data(), c.stream.size(), image.c_str(), 0),
              VX_OK);
    EXPECT_TRUE(vxtest::read_file(image) == vxtest::as_text(c.expected));
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "out.jpg"}));
}

INSTANTIATE_TEST_SUITE_P(Pictures, PutIptc, testing::ValuesIn(iptc_cases()),
                         [](const testing::TestParamInfo<iptc_case> &info) {
                             // GoogleTest builds the test's name from this, so a case name must be
                             // unique and made of letters, digits or underscores.
                             return info.param.name;
                         });

// Tests without a parameter need a suite of their own, since GoogleTest allows one fixture class
// for a suite.
class PutIptcLimits : public vxtest::edit_test {};

// Nothing to remove from the picture itself: not written, no backup made.
TEST_F(PutIptcLimits, RemovingNothingInPlaceWritesNothing) {
    // There is a Photoshop segment, but its one resource is not 0x0404, so the call has to look at
    // the resources and not just for the segment.
    const auto image = dir.put("in.jpg", jpeg().app0().app13(photoshop({thumbnail})).sos().bytes);
    const vxtest::file_state before = vxtest::state_of(image);
    // Null data with size 0 is a valid request to remove. The backup flag is set so that a
    // needless write would show up as a second file as well.
    EXPECT_EQ(vx_put_iptc(image.c_str(), nullptr, 0, image.c_str(), VX_OUTPUT_BACKUP), VX_OK);
    EXPECT_EQ(vxtest::state_of(image), before);
    EXPECT_EQ(names_in(dir.path()), names{"in.jpg"});
}

// 2 length bytes + 14 identifier + 12 resource header + the stream: 65,506
// bytes fit a segment of their own, 65,507 (padded to 65,508) do not; with
// other resources beside it, less fits.
TEST_F(PutIptcLimits, AStreamThatDoesNotFitOneSegmentIsRefusedNotSplit) {
    vxtest::message_capture messages;
    const jpeg bare = jpeg().app0().dqt().sos();
    const auto image = dir.put("in.jpg", bare.bytes);
    const auto out = dir.file("out.jpg");
    // The value is too long for the short form, so the dataset header takes 9 bytes: 3 for tag,
    // record and number, 2 for 0x8004 and 4 for the length.
    const bytes largest = dataset(0x78, bytes(65506 - 9, 'v'));
    ASSERT_EQ(largest.size(), 65506u);
    EXPECT_EQ(vx_put_iptc(image.c_str(), largest.data(), largest.size(), out.c_str(), 0), VX_OK);
    // The new segment goes in at the start of segment 1, the DQT, right after the APP0. Its length
    // field reads 2 + 14 + 12 + 65,506 = 65,534; the next even size would need 65,536, more than
    // 16 bits hold.
    const bytes expected =
        vxtest::spliced(bare.bytes, bare.at[1], bare.at[1],
                        vxtest::segment_bytes(0xFFED, photoshop({resource(0x0404, largest)})));
    EXPECT_TRUE(vxtest::read_file(out) == vxtest::as_text(expected));
    EXPECT_EQ(messages.take(), "");

    const bytes one_more = dataset(0x78, bytes(65507 - 9, 'v'));
    EXPECT_EQ(vx_put_iptc(image.c_str(), one_more.data(), one_more.size(), out.c_str(), 0),
              VX_ERR_VALUE_TOO_LONG);
    // The thumbnail resource takes 50 bytes of the same segment, so the stream that just fitted is
    // now too long: 65,534 + 50 = 65,584. Here 65,456 bytes would be the most.
    const auto crowded = dir.put("crowded.jpg", jpeg().app13(photoshop({thumbnail})).sos().bytes);
    EXPECT_EQ(vx_put_iptc(crowded.c_str(), largest.data(), largest.size(), out.c_str(), 0),
              VX_ERR_VALUE_TOO_LONG);
    // The size reported is the stream's own, without padding: 65,507 and not 65,508.
    EXPECT_EQ(messages.take(),
              "Error: The IPTC data (65507 bytes) does not fit in one APP13 segment\n"
              "Error: The IPTC data (65506 bytes) does not fit in one APP13 segment\n");
    // Both refusals named the file written by the first call as destination, and it must still
    // hold that first result.
    EXPECT_TRUE(vxtest::read_file(out) == vxtest::as_text(expected));
}

// No result code is kept with a case, as the test expects VX_ERR_IPTC_FORMAT for them all.
struct bad_stream {
    const char *name;
    bytes stream;
};

void PrintTo(const bad_stream &c, std::ostream *os) {
    *os << c.name;
}

class PutIptcBadStreams : public vxtest::edit_test,
                          public testing::WithParamInterface<bad_stream> {};

TEST_P(PutIptcBadStreams, AreRefusedBeforeAnythingIsOpened) {
    vxtest::message_capture messages;
    // The picture itself is a good one, so the refusal can come from the stream alone.
    const auto image = dir.put("in.jpg", jpeg().app0().sos().bytes);
    const bytes &s = GetParam().stream;
    EXPECT_EQ(vx_put_iptc(image.c_str(), s.data(), s.size(), dir.file("out.jpg").c_str(), 0),
              VX_ERR_IPTC_FORMAT);
    // A bad stream is refused by its result code without a message, unlike bad Photoshop data in
    // the picture, which gives the same code and a message.
    EXPECT_EQ(messages.take(), "");
    EXPECT_EQ(names_in(dir.path()), names{"in.jpg"});
}

// Each stream breaks one rule. ValuePastTheEnd states 4 bytes and has 3; HeaderCutShort has 4 of
// the 5 header bytes after a whole dataset; 0x80 followed by 5 or 0 is an extended length with too
// many or no length bytes. Zeros are accepted as padding after a dataset, but not alone, and not
// with another value behind them.
INSTANTIATE_TEST_SUITE_P(
    Streams, PutIptcBadStreams,
    testing::Values(bad_stream{"NoTag", {0x1D, 2, 0x19, 0, 0}}, bad_stream{"OnlyPadding", {0, 0}},
                    bad_stream{"ValuePastTheEnd", {0x1C, 2, 0x19, 0, 4, 'a', 'b', 'c'}},
                    bad_stream{"HeaderCutShort", vxtest::join({stream, {0x1C, 2, 0x19, 0}})},
                    bad_stream{"FiveLengthBytes", {0x1C, 2, 0x19, 0x80, 5, 0, 0, 0, 0, 1, 'a'}},
                    bad_stream{"NoLengthBytes", {0x1C, 2, 0x19, 0x80, 0}},
                    bad_stream{"StrayByteBetweenDatasets", vxtest::join({stream, {7}, stream})},
                    bad_stream{"NonZeroAfterPadding", vxtest::join({stream, {0, 0, 9}})}),
    [](const testing::TestParamInfo<bad_stream> &info) { return info.param.name; });

TEST_F(PutIptcLimits, PaddingZerosAfterTheDatasetsAreTaken) {
    const auto image = dir.put("in.jpg", jpeg().app0().sos().bytes);
    // 8 bytes of dataset and 3 zeros: the counterpart of OnlyPadding and NonZeroAfterPadding,
    // which are refused.
    const bytes padded = vxtest::join({stream, {0, 0, 0}});
    EXPECT_EQ(vx_put_iptc(image.c_str(), padded.data(), padded.size(), image.c_str(), 0), VX_OK);
}

// The picture's own Photoshop data is refused where it can't be rewritten
// whole; nothing is written.
TEST_F(PutIptcLimits, PhotoshopDataThatCantBeRewrittenIsRefused) {
    vxtest::message_capture messages;
    bytes broken = photoshop({thumbnail});
    // The identifier takes 14 bytes, so this is the third byte of the first resource's signature.
    // The message expected below gives byte 14, where the resource starts, and not byte 16, where
    // the wrong letter is.
    broken[14 + 2] = 'X'; // "8BXM"
    const auto one = dir.put("one.jpg", jpeg().app0().app13(broken).sos().bytes);
    // Each segment is well formed by itself; it is the second one that makes the picture
    // unsupported, hence a different result code from the broken one.
    const auto two = dir.put(
        "two.jpg", jpeg().app13(photoshop({thumbnail})).app13(photoshop({old_iptc})).sos().bytes);
    const auto out = dir.file("out.jpg");
    EXPECT_EQ(vx_put_iptc(one.c_str(), stream.data(), stream.size(), out.c_str(), 0),
              VX_ERR_IPTC_FORMAT);
    EXPECT_EQ(vx_put_iptc(two.c_str(), stream.data(), stream.size(), out.c_str(), 0),
              VX_ERR_EDIT_UNSUPPORTED);
    EXPECT_EQ(messages.take(), "Error: The picture's Photoshop data is not a run of image "
                               "resources (at byte 14 of its APP13 segment)\n"
                               "Error: The picture's Photoshop data spans 2 APP13 segments: not "
                               "rewritten\n");
    EXPECT_EQ(names_in(dir.path()), (names{"one.jpg", "two.jpg"}));
}

TEST_F(PutIptcLimits, MissingArgumentsAreInvalid) {
    const auto image = dir.put("in.jpg", jpeg().app0().sos().bytes);
    EXPECT_EQ(vx_put_iptc(nullptr, stream.data(), stream.size(), "x.jpg", 0), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_put_iptc(image.c_str(), stream.data(), stream.size(), nullptr, 0),
              VX_ERR_INVALID_VALUE);
    // Null data is accepted with size 0, as a removal; with a size above 0 it is an error.
    EXPECT_EQ(vx_put_iptc(image.c_str(), nullptr, 3, "x.jpg", 0), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(names_in(dir.path()), names{"in.jpg"});
}

} // namespace
