// vx_remove_blocks: every segment of the named kinds left out, everything
// else kept byte for byte; nothing written when the picture edited in place
// holds none of them.
#include <gtest/gtest.h>

#include <string>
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

// The explicit length keeps the zero byte that ends the identifier and what follows: 34
// characters, the zero and 6 more bytes make 41.
const bytes xmp_extension =
    vxtest::as_bytes(std::string_view("http://ns.adobe.com/xmp/extension/\0ABCDEF", 41));
// 11 characters and a zero form the identifier, then come two number bytes and 7 bytes of data, 21
// in all.
const bytes icc = vxtest::as_bytes(std::string_view("ICC_PROFILE\0\x01\x02profile", 21));
// The 14 bytes of identifier and a bare signature, with no whole resource behind it. The segment
// is still expected to go as VX_BLOCK_IPTC, so the identifier decides. The segment is dropped
// whole here, while vx_put_iptc keeps the other resources in it.
const bytes photoshop = vxtest::as_bytes(std::string_view("Photoshop 3.0\0"
                                                          "8BIM",
                                                          18));

// A picture with a segment of every kind, and some of each twice, with the
// kind of each segment (0: one that always stays).
struct every_kind {
    // The two members run in step: kinds[i] belongs to the segment that starts at picture.at[i],
    // the scan included as the last one. `without` relies on this.
    jpeg picture;
    std::vector<unsigned> kinds;
};

every_kind picture_of_every_kind() {
    every_kind e;
    // Adds a segment and its kind together. A segment added to the picture directly needs its kind
    // pushed by hand, or the kinds after it would describe the wrong segments.
    const auto add = [&e](unsigned kind, std::uint16_t marker, const bytes &payload) {
        e.picture.segment(marker, payload);
        e.kinds.push_back(kind);
    };
    add(0, 0xFFE0, vxtest::pattern(14));
    add(VX_BLOCK_EXIF, 0xFFE1, vxtest::exif_app1(40));
    add(VX_BLOCK_XMP, 0xFFE1, vxtest::xmp_packet());
    add(VX_BLOCK_XMP, 0xFFE1, xmp_extension);
    add(VX_BLOCK_EXIF, 0xFFE1, vxtest::exif_app1(12));
    add(0, 0xFFE1, vxtest::as_bytes("Exif")); // too short for the identifier
    add(VX_BLOCK_ICC, 0xFFE2, icc);
    // Shares the APP2 marker with the ICC profile and stands between two ICC segments, so removal
    // by marker, or of a whole run, would take it too.
    add(0, 0xFFE2, vxtest::fpxr_header(1, 0, 0)); // FlashPix stays
    add(VX_BLOCK_ICC, 0xFFE2, icc);
    add(VX_BLOCK_COMMENT, 0xFFFE, vxtest::as_bytes("a comment"));
    add(VX_BLOCK_IPTC, 0xFFED, photoshop);
    // Same marker as the Photoshop segment above but without its identifier, so VX_BLOCK_IPTC must
    // not match it.
    add(0, 0xFFED, vxtest::pattern(20)); // an APP13 of another kind
    add(0, 0xFFDB, vxtest::pattern(65));
    // A comment with no payload still counts as one and must go.
    add(VX_BLOCK_COMMENT, 0xFFFE, {});
    e.picture.sos();
    // The scan was not added through `add`, so its kind is entered here; 0 keeps it whatever is
    // removed.
    e.kinds.push_back(0);
    e.picture.raw(vxtest::pattern(50, 0xC0)); // after the end marker
    return e;
}

// The picture without the segments of the kinds in `blocks`.
bytes without(const every_kind &e, unsigned blocks) {
    // The two bytes of the start marker come before the first segment and have no entry in
    // `kinds`, so they are copied first.
    bytes out(e.picture.bytes.begin(), e.picture.bytes.begin() + 2);
    for (std::size_t i = 0; i < e.kinds.size(); ++i) {
        // The kinds are single bits of the mask. A kind of 0 shares no bit with any mask, which is
        // how the segments marked 0 stay in every expected picture.
        if ((e.kinds[i] & blocks) != 0) continue;
        // A segment ends where the next begins. The last one, the scan, runs to the end of the
        // file and so brings along the 50 bytes added after it.
        const std::size_t end =
            i + 1 < e.kinds.size() ? e.picture.at[i + 1] : e.picture.bytes.size();
        out.insert(out.end(), e.picture.bytes.begin() + e.picture.at[i],
                   e.picture.bytes.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return out;
}

class RemoveBlocks : public vxtest::edit_test, public testing::WithParamInterface<unsigned> {};

TEST_P(RemoveBlocks, LeavesOutEverySegmentOfTheNamedKinds) {
    const unsigned blocks = GetParam();
    const every_kind e = picture_of_every_kind();
    const auto image = dir.put("in.jpg", e.picture.bytes);
    // Run to another file first, as the in-place call further down changes the picture both start
    // from.
    EXPECT_EQ(vx_remove_blocks(image.c_str(), blocks, dir.file("out.jpg").c_str(), 0), VX_OK);
    EXPECT_TRUE(vxtest::read_file(dir.file("out.jpg")) == vxtest::as_text(without(e, blocks)));
    EXPECT_EQ(vx_remove_blocks(image.c_str(), blocks, image.c_str(), 0), VX_OK);
    EXPECT_TRUE(vxtest::read_file(image) == vxtest::as_text(without(e, blocks)));
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "out.jpg"}));
}

// The five kinds one at a time, then a pair that shares the APP1 marker, then all together. No
// name function is given, so GoogleTest numbers the tests from 0 in this order.
INSTANTIATE_TEST_SUITE_P(Kinds, RemoveBlocks,
                         testing::Values(VX_BLOCK_EXIF, VX_BLOCK_IPTC, VX_BLOCK_XMP,
                                         VX_BLOCK_COMMENT, VX_BLOCK_ICC,
                                         VX_BLOCK_EXIF | VX_BLOCK_XMP,
                                         VX_BLOCK_EXIF | VX_BLOCK_IPTC | VX_BLOCK_XMP |
                                             VX_BLOCK_COMMENT | VX_BLOCK_ICC));

class RemoveBlocksCases : public vxtest::edit_test {};

// Fill bytes before a segment left out stay, as every stray byte does.
TEST_F(RemoveBlocksCases, KeepsTheFillBytes) {
    const jpeg j = jpeg().app0().app1(vxtest::exif_app1(10)).dqt().sos();
    // Four fill bytes go in before the APP1, so everything from offset at[1] on moves up by 4,
    // while `j.at` still holds the old offsets.
    const bytes filled = vxtest::with_fill(j.bytes, j.at[1], 4);
    const auto image = dir.put("in.jpg", filled);
    EXPECT_EQ(vx_remove_blocks(image.c_str(), VX_BLOCK_EXIF, dir.file("out.jpg").c_str(), 0),
              VX_OK);
    // The cut starts after the fill, hence the + 4 at both ends; the four bytes are then left
    // standing before the DQT.
    const bytes expected = vxtest::spliced(filled, j.at[1] + 4, j.at[2] + 4);
    EXPECT_TRUE(vxtest::read_file(dir.file("out.jpg")) == vxtest::as_text(expected));
}

// The picture itself holding none of the kinds: not written, no backup.
TEST_F(RemoveBlocksCases, LeavesThePictureAloneWhenItHoldsNone) {
    const auto image =
        dir.put("in.jpg", jpeg().app0().app1(vxtest::xmp_packet()).dqt().sos().bytes);
    const vxtest::file_state before = vxtest::state_of(image);
    // A mask of 0 names no kind and is a valid request that changes nothing. The second value is
    // converted to unsigned because a braced list in a range-based for needs one type.
    for (const unsigned blocks : {0u, unsigned{VX_BLOCK_EXIF | VX_BLOCK_IPTC}}) {
        EXPECT_EQ(vx_remove_blocks(image.c_str(), blocks, image.c_str(), VX_OUTPUT_BACKUP), VX_OK);
        EXPECT_EQ(vxtest::state_of(image), before);
    }
    // Another name for it is the same file.
    ASSERT_EQ(symlink("in.jpg", dir.file("link.jpg").c_str()), 0);
    // The paths differ here, so comparing them as text would not be enough to see that the
    // destination is the picture itself.
    EXPECT_EQ(vx_remove_blocks(image.c_str(), VX_BLOCK_EXIF, dir.file("link.jpg").c_str(), 0),
              VX_OK);
    EXPECT_EQ(vxtest::state_of(image), before);
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "link.jpg"}));
    // Another destination gets the copy.
    EXPECT_EQ(vx_remove_blocks(image.c_str(), VX_BLOCK_EXIF, dir.file("out.jpg").c_str(), 0),
              VX_OK);
    // With a different destination, finding nothing to remove still produces a file, with the same
    // content as the picture.
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), before.content);
}

TEST_F(RemoveBlocksCases, TheBackupFlagKeepsThePictureItReplaces) {
    const jpeg j = jpeg().app0().segment(0xFFFE, vxtest::pattern(9)).dqt().sos();
    const auto image = dir.put("in.jpg", j.bytes);
    const vxtest::file_state before = vxtest::state_of(image);
    EXPECT_EQ(vx_remove_blocks(image.c_str(), VX_BLOCK_COMMENT, image.c_str(), VX_OUTPUT_BACKUP),
              VX_OK);
    // The backup's name puts _bak before the extension. It must match the state recorded before
    // the edit.
    EXPECT_EQ(vxtest::state_of(dir.file("in_bak.jpg")), before);
    // The 9-byte comment goes with its marker and length field, 13 bytes in all.
    EXPECT_TRUE(vxtest::read_file(image) ==
                vxtest::as_text(vxtest::spliced(j.bytes, j.at[1], j.at[2])));
}

TEST_F(RemoveBlocksCases, UnknownKindsAreRefused) {
    vxtest::message_capture messages;
    const auto image = dir.put("in.jpg", jpeg().app0().app1(vxtest::exif_app1(16)).sos().bytes);
    // One unknown bit refuses the whole call: the EXIF block named beside it is not removed, and
    // no file is made. The message gives the unknown bits alone, 0x40, and not the full mask.
    EXPECT_EQ(vx_remove_blocks(image.c_str(), VX_BLOCK_EXIF | 0x40, dir.file("out.jpg").c_str(), 0),
              VX_ERR_INVALID_VALUE);
    EXPECT_EQ(messages.take(), "Error: Unknown kinds of blocks to remove: 0x40\n");
    EXPECT_EQ(vx_remove_blocks(nullptr, VX_BLOCK_EXIF, dir.file("out.jpg").c_str(), 0),
              VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_remove_blocks(image.c_str(), VX_BLOCK_EXIF, nullptr, 0), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(names_in(dir.path()), names{"in.jpg"});
}

} // namespace
