// The entries of an image file: vx_exif_read on JPEG files (the EXIF block
// found after an XMP packet too), MRW files and TIFF files in both byte
// orders; files it refuses; allocation failures in turn. Every test ends with
// no block and no descriptor left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/settings.h>
#include <vantix/vx_exif.h>

#include "support/allocation_sweep.hpp"
#include "support/file_state.hpp"
#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/memory_file.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"
#include "tiff_builder.hpp"
#include "vantix/exif/tiff_file.hpp"

namespace {

using vxtest::bytes;
using vxtest::open_descriptors;
using vxtest::tiff;

class ExifRead : public vxtest::fresh_settings {
  protected:
    vxtest::temp_dir dir;
    std::uint32_t blocks_before = exif_alloc_count();
    std::size_t descriptors_before = open_descriptors();
    void TearDown() override {
        EXPECT_EQ(exif_alloc_count(), blocks_before) << "blocks left behind";
        EXPECT_EQ(open_descriptors(), descriptors_before) << "descriptors left open";
        vxtest::fresh_settings::TearDown();
    }
};

// A block with a maker, an exposure and a thumbnail-less IFD1.
tiff sample(bool mm) {
    tiff t(mm);
    t.add(VX_IFD_0, 0x010F, vxtest::ascii("Vantix Camera Works"))
        .add(VX_IFD_0, 0x0112, vxtest::shorts({8}))
        .add(VX_IFD_EXIF, 0x829A, vxtest::rationals(VX_TYPE_RATIONAL, {{1, 125}}))
        .add(VX_IFD_EXIF, 0x927C, vxtest::raw_bytes(VX_TYPE_UNDEFINED, vxtest::pattern(300)))
        .add(VX_IFD_1, 0x0103, vxtest::shorts({6}));
    return t;
}

// The maker and the exposure read back from a record.
void expect_sample(const vx_exif *exif) {
    ASSERT_NE(exif, nullptr);
    EXPECT_EQ(vx_exif_count(exif), 6u); // with IFD0's pointer to the Exif IFD
    char maker[32];
    EXPECT_EQ(vx_exif_text(vx_exif_find(exif, VX_IFD_0, 0x010F), maker, sizeof maker), VX_OK);
    EXPECT_STREQ(maker, "Vantix Camera Works");
    vx_rational r{};
    EXPECT_EQ(vx_exif_rational(exif, vx_exif_find(exif, VX_IFD_EXIF, 0x829A), 0, &r), VX_OK);
    EXPECT_EQ(r.denominator, 125);
    const vx_exif_entry *note = vx_exif_find(exif, VX_IFD_EXIF, 0x927C);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(bytes(note->value, note->value + note->size), vxtest::pattern(300));
}

// A record read from a file, freed at the end of the test.
struct read_file {
    vx_exif *exif = nullptr;
    int result;
    explicit read_file(const std::string &path) : result(vx_exif_read(path.c_str(), &exif)) {}
    ~read_file() { vx_exif_free(exif); }
    read_file(const read_file &) = delete;
    read_file &operator=(const read_file &) = delete;
};

TEST_F(ExifRead, AJpegFile) {
    for (const bool mm : {false, true}) {
        const auto path =
            dir.put("in.jpg", vxtest::jpeg().app0().app1(sample(mm).block()).dqt().sos().bytes);
        const read_file r(path);
        ASSERT_EQ(r.result, VX_OK);
        expect_sample(r.exif);
        EXPECT_EQ(vx_exif_big_endian(r.exif), mm ? 1 : 0);
    }
}

// The walk looks past an XMP packet and an APP1 segment too short for the
// identifier to the first segment that holds "Exif" 0 0.
TEST_F(ExifRead, AJpegFileWithXmpFirst) {
    tiff other(false);
    other.add(VX_IFD_0, 0x010F, vxtest::ascii("Second"));
    const auto path = dir.put("in.jpg", vxtest::jpeg()
                                            .app1(vxtest::xmp_packet())
                                            .app1(vxtest::as_bytes("Exi"))
                                            .app1(sample(true).block())
                                            .app1(other.block())
                                            .sos()
                                            .bytes);
    const read_file r(path);
    ASSERT_EQ(r.result, VX_OK);
    expect_sample(r.exif);
}

// A block larger than what the stream holds at once is read whole.
TEST_F(ExifRead, AJpegFileWhoseBlockLiesFarIn) {
    tiff t(false);
    t.add(VX_IFD_0, 0x010F, vxtest::ascii("Far"))
        .add(VX_IFD_0, 0x8298, vxtest::raw_bytes(VX_TYPE_ASCII, bytes(60000, 'c')));
    vxtest::jpeg j;
    for (int i = 0; i < 3; ++i)
        j.app2(bytes(65000, static_cast<unsigned char>(i)));
    const auto path = dir.put("in.jpg", j.app1(t.block()).sos().bytes);
    const read_file r(path);
    ASSERT_EQ(r.result, VX_OK);
    const vx_exif_entry *copyright = vx_exif_find(r.exif, VX_IFD_0, 0x8298);
    ASSERT_NE(copyright, nullptr);
    EXPECT_EQ(copyright->size, 60000u);
    EXPECT_EQ(copyright->value[59999], 'c');
}

TEST_F(ExifRead, AnMrwFile) {
    const bytes structure = sample(true).structure();
    const auto path = dir.put("in.mrw", vxtest::mrw()
                                            .block(vxtest::prd_tag, vxtest::pattern(24))
                                            .block(vxtest::ttw_tag, structure)
                                            .file());
    const read_file r(path);
    ASSERT_EQ(r.result, VX_OK);
    expect_sample(r.exif);
}

// A TIFF file is its structure; values lie anywhere in it, here after 1000
// bytes of image data that is never read.
TEST_F(ExifRead, ATiffFileInEitherByteOrder) {
    for (const bool mm : {false, true}) {
        SCOPED_TRACE(mm ? "MM" : "II");
        const auto path = dir.put("in.tif", vxtest::join({sample(mm).structure(), bytes(1000)}));
        const read_file r(path);
        ASSERT_EQ(r.result, VX_OK);
        expect_sample(r.exif);
        EXPECT_EQ(vx_exif_big_endian(r.exif), mm ? 1 : 0);
        const unsigned char *thumbnail = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(vx_exif_thumbnail(r.exif, &thumbnail, &length), VX_ERR_NO_THUMBNAIL);
    }
}

// The IFD tables and values of a TIFF file are checked against the file as
// a block's are against the block.
TEST_F(ExifRead, ATiffFileWithAValuePastItsEnd) {
    vxtest::message_capture messages;
    tiff t(false);
    t.add(VX_IFD_0, 0x010F, vxtest::ascii("A maker"));
    t.add(VX_IFD_0, 0x0110, vxtest::ascii("A model"));
    bytes file = vxtest::join({t.structure(), bytes(60)});
    t.patch32(file, t.where().entry[VX_IFD_0][1] + 8, 0x7FFFFFF0u);
    const read_file r(dir.put("in.tif", file));
    ASSERT_EQ(r.result, VX_OK);
    EXPECT_EQ(vx_exif_count(r.exif), 1u);
    EXPECT_NE(messages.take().find("0x0110 of IFD0"), std::string::npos);
}

// Values that overlap can claim more bytes than the file has: the record
// holds at most the file's size of them, and the rest are skipped.
TEST_F(ExifRead, ATiffFileWhoseValuesOverlapHoldsNoMoreThanTheFile) {
    vxtest::message_capture messages;
    tiff t(true);
    for (uint16_t tag = 0x9001; tag <= 0x9004; ++tag)
        t.add(VX_IFD_0, tag, vxtest::raw_bytes(VX_TYPE_UNDEFINED, bytes(4)));
    t.add(VX_IFD_EXIF, 0x829A, vxtest::rationals(VX_TYPE_RATIONAL, {{1, 8}}));
    bytes file = vxtest::join({t.structure(), bytes(60)});
    for (std::size_t i = 0; i < 4; ++i) {
        t.patch32(file, t.where().entry[VX_IFD_0][i] + 4, 100);
        t.patch32(file, t.where().entry[VX_IFD_0][i] + 8, 8);
    }
    ASSERT_LT(file.size(), 200u);
    const read_file r(dir.put("in.tif", file));
    ASSERT_EQ(r.result, VX_OK);
    ASSERT_EQ(vx_exif_count(r.exif), 3u);
    EXPECT_EQ(vx_exif_entry_at(r.exif, 0)->tag, 0x9001);
    EXPECT_EQ(vx_exif_entry_at(r.exif, 2)->tag, 0x829A);
    const std::string said = messages.take();
    for (const char *tag : {"0x9002", "0x9003", "0x9004"})
        EXPECT_NE(said.find(std::string("values larger than the file; entry ") + tag),
                  std::string::npos)
            << said;
}

// An IFD with no entries may end at the file's very end: nothing is read
// there, so a memory file, which refuses a seek to its end, reads it too.
TEST_F(ExifRead, AnEmptyIfdAtTheVeryEndOfAMemoryFile) {
    const bytes structure{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0};
    vxtest::memory_file file(structure);
    vx_exif *exif = nullptr;
    EXPECT_EQ(vx::exif::read_tiff_file(file, static_cast<uint32_t>(structure.size()), &exif),
              VX_OK);
    EXPECT_EQ(vx_exif_count(exif), 0u);
    vx_exif_free(exif);
}

struct refusal {
    const char *name;
    bytes file; // empty: no such file
    int result;
};

void PrintTo(const refusal &c, std::ostream *os) {
    *os << c.name;
}

class ExifReadRefusals : public ExifRead, public testing::WithParamInterface<refusal> {};

TEST_P(ExifReadRefusals, GiveTheirResultAndNoRecord) {
    vxtest::message_capture messages;
    const refusal &c = GetParam();
    const std::string path = c.file.empty() ? dir.file("missing.jpg") : dir.put("in", c.file);
    vx_exif *exif = nullptr;
    EXPECT_EQ(vx_exif_read(path.c_str(), &exif), c.result);
    EXPECT_EQ(exif, nullptr);
}

bytes crw_file() {
    bytes b{'I', 'I', 0x1A, 0, 0, 0, 'H', 'E', 'A', 'P', 'C', 'C', 'D', 'R'};
    vxtest::append(b, bytes(60));
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExifReadRefusals,
    testing::Values(
        refusal{"Missing", {}, VX_ERR_OPEN},
        refusal{"NotAnImage", bytes(60, 'x'), VX_ERR_NOT_IMAGE},
        refusal{"Crw", crw_file(), VX_ERR_NOT_RECOGNISED_EXIF},
        refusal{"JpegWithoutExif",
                vxtest::jpeg().app0().app1(vxtest::xmp_packet()).dqt().sos().bytes, VX_ERR_NO_EXIF},
        refusal{"JpegCutInsideTheBlock", vxtest::cut_inside_exif(), VX_ERR_END_OF_DATA},
        refusal{"JpegWithABadSegment",
                vxtest::jpeg().app0().segment_with_length(0xFFDB, 1).raw(bytes(60)).bytes,
                VX_ERR_NOT_JPEG},
        refusal{"JpegWithABrokenBlock", vxtest::jpeg().app1(vxtest::exif_payload(40)).sos().bytes,
                VX_ERR_UNKNOWN_BYTE_ORDER},
        refusal{"MrwWithAnEmptyTtwBlock",
                vxtest::mrw().block(vxtest::ttw_tag, {}).block(vxtest::prd_tag, bytes(60)).file(),
                VX_ERR_NO_EXIF},
        refusal{"MrwWhoseTtwBlockRunsPastTheEnd",
                vxtest::mrw()
                    .block(vxtest::prd_tag, bytes(60))
                    .block_with_length(vxtest::ttw_tag, 0x7FFF0000u, bytes(20))
                    .file(),
                VX_ERR_END_OF_DATA},
        refusal{"TiffWhoseIfd0LiesOutside",
                vxtest::join({bytes{'M', 'M', 0, 42, 0x10, 0, 0, 0}, bytes(60)}),
                VX_ERR_EXIF_OFFSET}),
    [](const testing::TestParamInfo<refusal> &info) { return info.param.name; });

TEST_F(ExifRead, MissingArgumentsAreRefused) {
    vx_exif *exif = nullptr;
    EXPECT_EQ(vx_exif_read(nullptr, &exif), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_exif_read(dir.file("x").c_str(), nullptr), VX_ERR_INVALID_VALUE);
}

// Each allocation failing in turn: the file's handle (FH), then the record
// (EX); for bytes the stream does not hold at once, a buffer (ER): with
// plain stdio calls no stream holds any, so the MRW file's block is read
// into one.
TEST_F(ExifRead, AllocationFailuresLeaveNoBlock) {
    struct source {
        std::string path;
        std::vector<std::string> tags;
    };
    // A JPEG file whose block lies in its first 16 KiB is read the short way,
    // with no handle and no buffer of its own.
    const std::vector<std::string> jpeg_tags = {"EX"};
#ifdef VANTIX_PLAIN_STDIO
    const std::vector<std::string> mrw_tags = {"FH", "MR", "ER", "EX"};
#else
    const std::vector<std::string> mrw_tags = {"FH", "MR", "EX"};
#endif
    const std::vector<source> sources = {
        {dir.put("in.jpg", vxtest::jpeg().app1(sample(false).block()).sos().bytes), jpeg_tags},
        {dir.put("in.tif", sample(true).structure()), {"FH", "EX"}},
        {dir.put("in.mrw", vxtest::mrw().block(vxtest::ttw_tag, sample(true).structure()).file()),
         mrw_tags},
    };
    for (const source &s : sources) {
        SCOPED_TRACE(s.path);
        const auto runs = vxtest::sweep_allocation_failures([&] {
            vx_exif *exif = nullptr;
            const int result = vx_exif_read(s.path.c_str(), &exif);
            vx_exif_free(exif);
            return result;
        });
        ASSERT_EQ(runs.size(), s.tags.size() + 1);
        for (std::size_t i = 0; i < s.tags.size(); ++i)
            EXPECT_NE(runs[i].err.find("Type=" + s.tags[i]), std::string::npos) << runs[i].err;
    }
}

} // namespace
