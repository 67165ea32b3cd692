// vx_transplant_exif: the EXIF block of a JPEG or MRW file put into a
// picture as vx_put_exif puts it, and the sources it refuses.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <vantix/errors.h>
#include <vantix/vx_edit.h>

#include "support/image_builder.hpp"
#include "support/message_capture.hpp"
#include "tests/vantix/edit/edit_support.hpp"

namespace {

using vxtest::bytes;
using vxtest::jpeg;
using vxtest::names_in;
using names = std::vector<std::string>;

// Puts the EXIF block of one file into another picture and compares the whole output, byte for
// byte, with a picture spliced here by hand. The fixture supplies that picture and the expected
// result, and its tests write their inputs into the fixture's directory. Accepted sources are a
// JPEG and an MRW file, written in place or to a new path. Refused sources run as a table through
// a derived fixture, each with its error code, and must leave the destination and the directory as
// they were.
class TransplantExif : public vxtest::edit_test {
  protected:
    const jpeg picture = jpeg().app0().app1(vxtest::exif_app1(500)).dqt().sos();
    // The picture with `block` in place of its EXIF segment.
    bytes with_block(const bytes &block) const {
        // The positions in `at` follow the order of the builder calls: at[1] is where the APP1
        // starts and at[2] where the DQT after it starts, so exactly the old EXIF segment is cut
        // out.
        return vxtest::spliced(picture.bytes, picture.at[1], picture.at[2],
                               vxtest::segment_bytes(0xFFE1, block));
    }
};

TEST_F(TransplantExif, TakesTheExifSegmentOfAJpegFileAfterAnXmpOne) {
    const bytes block = vxtest::exif_block(77, true);
    // The XMP packet is an APP1 too, and a second, different EXIF block follows. Taking the first
    // APP1 or the last EXIF one would both give a wrong picture.
    const auto source = dir.put("source.jpg", jpeg()
                                                  .app0()
                                                  .app1(vxtest::xmp_packet())
                                                  .app1(block)
                                                  .app1(vxtest::exif_block(5))
                                                  .sos()
                                                  .bytes);
    const auto image = dir.put("in.jpg", picture.bytes);
    EXPECT_EQ(vx_transplant_exif(source.c_str(), image.c_str(), image.c_str(), 0), VX_OK);
    EXPECT_TRUE(vxtest::read_file(image) == vxtest::as_text(with_block(block)));
    // The output replaces its own input here, so the listing also shows that no temporary file
    // stays behind.
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "source.jpg"}));
}

// An MRW file's TTW block with the identifier in front; a source cut short
// after its EXIF segment still gives it.
TEST_F(TransplantExif, TakesAnMrwFilesTtwBlockOrAJpegFilesBeforeTrouble) {
    const bytes block = vxtest::exif_block(3000);
    // A TTW block holds bare TIFF data, so the six identifier bytes are dropped here and must come
    // back in the output.
    const bytes tiff(block.begin() + 6, block.end());
    const bytes mrw = vxtest::mrw()
                          .block(vxtest::prd_tag, vxtest::pattern(24))
                          .block(vxtest::ttw_tag, tiff)
                          .file();
    bytes cut = jpeg().app1(block).dqt().sos().bytes;
    // SOI, marker and length take 6 bytes before the block, so 24 bytes are left after the EXIF
    // segment and the file has no image data.
    cut.resize(block.size() + 30);
    const auto image = dir.put("in.jpg", picture.bytes);
    for (const bytes &source : {mrw, cut}) {
        const auto path = dir.put("source", source);
        EXPECT_EQ(vx_transplant_exif(path.c_str(), image.c_str(), dir.file("out.jpg").c_str(), 0),
                  VX_OK);
        EXPECT_TRUE(vxtest::read_file(dir.file("out.jpg")) == vxtest::as_text(with_block(block)));
    }
}

struct bad_source {
    const char *name;
    bytes source;
    int result;
};

// GoogleTest finds this by its name and prints the case name instead of dumping the bytes of the
// source.
void PrintTo(const bad_source &c, std::ostream *os) {
    *os << c.name;
}

class TransplantExifSources : public TransplantExif,
                              public testing::WithParamInterface<bad_source> {};

TEST_P(TransplantExifSources, AreRefusedBeforeTheDestinationIsTouched) {
    vxtest::message_capture messages;
    const bad_source &c = GetParam();
    const auto source = dir.put("source", c.source);
    const auto image = dir.put("in.jpg", picture.bytes);
    EXPECT_EQ(vx_transplant_exif(source.c_str(), image.c_str(), image.c_str(), 0), c.result);
    // The second call names a file that doesn't exist yet; the directory listing below shows that
    // a refusal doesn't create it.
    EXPECT_EQ(vx_transplant_exif(source.c_str(), image.c_str(), dir.file("new.jpg").c_str(), 0),
              c.result);
    EXPECT_EQ(messages.take(), "");
    EXPECT_TRUE(vxtest::read_file(image) == vxtest::as_text(picture.bytes));
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "source"}));
}

bytes tiff_file() {
    bytes b{'I', 'I', 42, 0};
    vxtest::append(b, vxtest::pattern(60));
    return b;
}

// The bad block has the identifier but no byte order mark after it. The long TTW gives 65,528 + 6
// = 65,534 bytes, where a segment holds 65,535 - 2 = 65,533. The block past the end claims 5,000
// bytes and has 100.
INSTANTIATE_TEST_SUITE_P(
    Sources, TransplantExifSources,
    testing::Values(
        bad_source{"JpegWithoutExif", jpeg().app0().app1(vxtest::xmp_packet()).sos().bytes,
                   VX_ERR_NO_EXIF},
        bad_source{"JpegWithABadBlock", jpeg().app1(vxtest::exif_app1(30)).sos().bytes,
                   VX_ERR_UNKNOWN_BYTE_ORDER},
        bad_source{"MrwWithoutTtw", vxtest::mrw().block(vxtest::prd_tag, bytes(60)).file(),
                   VX_ERR_NO_EXIF},
        // 65,528 bytes of TIFF data and the identifier: one more than a segment holds.
        bad_source{"MrwTtwTooLong",
                   vxtest::mrw().block(vxtest::ttw_tag, vxtest::exif_block(65528 - 14)).file(),
                   VX_ERR_EXIF_TOO_LONG},
        bad_source{"MrwTtwPastTheEnd",
                   vxtest::mrw().block_with_length(vxtest::ttw_tag, 5000, bytes(100)).file(),
                   VX_ERR_END_OF_DATA},
        bad_source{"Tiff", tiff_file(), VX_ERR_NOT_RECOGNISED_EXIF}),
    [](const testing::TestParamInfo<bad_source> &info) { return info.param.name; });

TEST_F(TransplantExif, AMissingSourceIsRefused) {
    vxtest::message_capture messages;
    const auto image = dir.put("in.jpg", picture.bytes);
    EXPECT_EQ(vx_transplant_exif(dir.file("none").c_str(), image.c_str(), image.c_str(), 0),
              VX_ERR_OPEN);
    // Unlike the sources refused for their content, which print nothing, a file that can't be
    // opened is reported with its path and the system's reason.
    EXPECT_EQ(messages.take(),
              "Error: Can't open file " + dir.file("none") + ": No such file or directory\n");
    EXPECT_EQ(vx_transplant_exif(nullptr, image.c_str(), image.c_str(), 0), VX_ERR_INVALID_VALUE);
    EXPECT_TRUE(vxtest::read_file(image) == vxtest::as_text(picture.bytes));
}

} // namespace
