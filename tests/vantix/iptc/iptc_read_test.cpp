// The datasets of image files built here: JPEG files with their Photoshop
// APP13 block in one segment or split over several, with other resources
// around the IPTC one or none; a TIFF file's IPTC entry; files with no IPTC
// or broken ones; and allocation failures in turn. Each leaves no block and
// no descriptor open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/vx_iptc.h>

#include "iptc_builder.hpp"
#include "support/allocation_sweep.hpp"
#include "support/file_state.hpp"
#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using vxtest::bytes;
using vxtest::dataset;
using vxtest::dataset_list;
using vxtest::join;
using vxtest::jpeg;
using vxtest::open_descriptors;
using vxtest::photoshop_payload;
using vxtest::resource;

class IptcRead : public vxtest::fresh_settings {
  protected:
    // Declared before the two counts, so whatever the directory itself holds is already in them.
    // It is destroyed after TearDown has compared them.
    vxtest::temp_dir dir;
    std::uint32_t blocks_before = exif_alloc_count();
    std::size_t descriptors_before = open_descriptors();

    struct outcome {
        int result;
        std::string datasets;
        std::string said;
    };
    // Writes the bytes to a file, reads it by path and returns copies of the outcome, so the
    // record can be freed here and the rows compare plain strings. The capture starts before the
    // read, and the check on iptc holds every call to one rule: a record exists exactly when the
    // result is VX_OK.
    outcome read(const bytes &file) {
        const std::string path = dir.put("image", file);
        vxtest::message_capture messages;
        vx_iptc *iptc = nullptr;
        outcome o{vx_iptc_read(path.c_str(), &iptc), "", ""};
        EXPECT_EQ(iptc == nullptr, o.result != VX_OK);
        // Must come before the free, as the list is built from values inside the record. On
        // failure iptc is null and the list is empty.
        o.datasets = dataset_list(iptc);
        o.said = messages.text();
        vx_iptc_free(iptc);
        return o;
    }
    void TearDown() override {
        EXPECT_EQ(exif_alloc_count(), blocks_before) << "blocks left behind";
        EXPECT_EQ(open_descriptors(), descriptors_before) << "descriptors left open";
        vxtest::fresh_settings::TearDown();
    }
};

// 8 + 6 + 6 + 6 = 26 bytes. The repeated 2:25 makes lost or reordered datasets visible, and the
// size, not a multiple of 4, matters to the TIFF test.
const bytes stream = join({dataset(1, 90, {0x1B, 0x25, 0x47}), dataset(2, 25, "a"),
                           dataset(2, 25, "b"), dataset(2, 80, "x")});
const char *const stream_list = "1:90=\x1B%G 2:25=a 2:25=b 2:80=x";

// The bytes from `from` up to but not including `to`; needs from <= to <= b.size(). Two calls
// sharing a cut give back the whole blob with nothing lost or doubled.
bytes split(const bytes &b, std::size_t from, std::size_t to) {
    return {b.begin() + static_cast<std::ptrdiff_t>(from),
            b.begin() + static_cast<std::ptrdiff_t>(to)};
}

TEST_F(IptcRead, JpegFiles) {
    const bytes iptc = resource(0x0404, stream);
    // Odd sizes on purpose: 33 data bytes need a pad byte, while the length byte and the five
    // letters of the name already make an even 6.
    const bytes thumb = resource(0x0409, vxtest::pattern(33), "thumb");
    const bytes info = resource(0x03ED, vxtest::pattern(16));
    const bytes blob = join({info, iptc, thumb});
    // The info resource is 12 header bytes and 16 of data, so the cut is at 37. Offset 9 of the
    // next header is after the first of its four size bytes, so neither piece can be read alone
    // and the segments have to be joined first.
    const std::size_t cut = info.size() + 9; // inside the IPTC resource's header
    struct row {
        const char *name;
        bytes file;
        int result;
        std::string datasets;
    };
    // The rows fix what counts as one block: neighbouring APP13 segments with the Photoshop
    // identifier, joined without it. A foreign APP13 before the first is passed over, an empty
    // piece does not end the run, but another segment or a foreign APP13 after it does, so "b" is
    // missing in those rows. An empty 0x0404 resource is VX_OK with no datasets; having no such
    // resource is VX_ERR_NO_METADATA.
    const row rows[] = {
        {"one APP13", jpeg().app0().app13(photoshop_payload(iptc)).sos().bytes, VX_OK, stream_list},
        {"other resources before and after",
         jpeg().app0().app1().app13(photoshop_payload(blob)).dqt().sos().bytes, VX_OK, stream_list},
        {"a blob split over two APP13 segments",
         jpeg()
             .app0()
             .app13(photoshop_payload(split(blob, 0, cut)))
             .app13(photoshop_payload(split(blob, cut, blob.size())))
             .sos()
             .bytes,
         VX_OK, stream_list},
        {"split over three, one of them empty",
         jpeg()
             .app13(photoshop_payload(split(blob, 0, cut)))
             .app13(photoshop_payload({}))
             .app13(photoshop_payload(split(blob, cut, blob.size())))
             .sos()
             .bytes,
         VX_OK, stream_list},
        {"two IPTC resources joined",
         jpeg()
             .app13(photoshop_payload(join({resource(0x0404, dataset(2, 25, "a")), info,
                                            resource(0x0404, dataset(2, 25, "b"))})))
             .sos()
             .bytes,
         VX_OK, "2:25=a 2:25=b"},
        {"an APP13 that is not Photoshop's first",
         jpeg().app13(vxtest::pattern(20)).app13(photoshop_payload(iptc)).sos().bytes, VX_OK,
         stream_list},
        {"a later run is not read",
         jpeg()
             .app13(photoshop_payload(resource(0x0404, dataset(2, 25, "a"))))
             .app0()
             .app13(photoshop_payload(resource(0x0404, dataset(2, 25, "b"))))
             .sos()
             .bytes,
         VX_OK, "2:25=a"},
        {"the run ends at an APP13 that is not Photoshop's",
         jpeg()
             .app13(photoshop_payload(resource(0x0404, dataset(2, 25, "a"))))
             .app13(vxtest::pattern(20))
             .app13(photoshop_payload(resource(0x0404, dataset(2, 25, "b"))))
             .sos()
             .bytes,
         VX_OK, "2:25=a"},
        {"an IPTC resource with an empty stream",
         jpeg().app13(photoshop_payload(resource(0x0404, {}))).sos().bytes, VX_OK, ""},
        {"no IPTC resource", jpeg().app13(photoshop_payload(join({info, thumb}))).sos().bytes,
         VX_ERR_NO_METADATA, ""},
        {"no APP13", jpeg().app0().app1().sos().bytes, VX_ERR_NO_METADATA, ""},
        {"the identifier alone", jpeg().app13(photoshop_payload({})).sos().bytes,
         VX_ERR_NO_METADATA, ""},
        {"the identifier cut", jpeg().app13(vxtest::as_bytes("Photoshop 3.0")).sos().bytes,
         VX_ERR_NO_METADATA, ""},
        {"no scan after the block", jpeg().app13(photoshop_payload(iptc)).bytes, VX_OK,
         stream_list},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        const outcome o = read(r.file);
        EXPECT_EQ(o.result, r.result);
        EXPECT_EQ(o.datasets, r.datasets);
        // Finding no metadata is an ordinary outcome, so those rows must be as silent as the
        // successful ones.
        EXPECT_EQ(o.said, "");
    }
}

TEST_F(IptcRead, BrokenJpegFiles) {
    const bytes good = resource(0x0404, dataset(2, 25, "a"));
    bytes bad = resource(0x0404, dataset(2, 25, "b"));
    // With no name the size field is bytes 8 to 11, high byte first, so this changes the size from
    // 6 to 64 with only 6 bytes following.
    bad[11] = 0x40; // a data size beyond the blob
    struct row {
        const char *name;
        bytes file;
        int result;
        const char *datasets;
        const char *said;
    };
    // The good resource is 12 + 6 = 18 bytes, hence offset 18 in the first warning. Broken
    // segments matter only before the block is found: ahead of it the file is not a JPEG, after it
    // nothing is reported. In the last row the payload alone is 14 + 12 + 85 + 1 = 112 bytes, so a
    // file cut at 60 ends inside it, and the partial block is not used.
    const row rows[] = {
        {"a resource that does not fit after a good one",
         jpeg().app13(photoshop_payload(join({good, bad}))).sos().bytes, VX_OK, "2:25=a",
         "Warning: The Photoshop image resource at offset 18 of the APP13 block does not fit; "
         "the resources after it are not read\n"},
        {"the IPTC resource does not fit", jpeg().app13(photoshop_payload(bad)).sos().bytes,
         VX_ERR_NO_METADATA, "",
         "Warning: The Photoshop image resource at offset 0 of the APP13 block does not fit; the "
         "resources after it are not read\n"},
        {"a broken IIM stream",
         jpeg().app13(photoshop_payload(resource(0x0404, {0x1C, 2, 25, 0, 9}))).sos().bytes,
         VX_ERR_IPTC_FORMAT, "", "Error: Format of IPTC data invalid: no dataset can be read\n"},
        {"segments broken before any APP13",
         jpeg().app0().raw({0x12, 0x34}).app13(photoshop_payload(good)).sos().bytes,
         VX_ERR_NOT_JPEG, "", "Error: File is not a valid JPEG file\n"},
        {"segments broken after the block",
         jpeg().app13(photoshop_payload(good)).raw({0x12, 0x34}).sos().bytes, VX_OK, "2:25=a", ""},
        {"the block's segment cut by the end of the file",
         split(
             jpeg()
                 .app13(photoshop_payload(resource(0x0404, dataset(2, 120, std::string(80, 'c')))))
                 .bytes,
             0, 60),
         VX_ERR_NO_METADATA, "", ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        const outcome o = read(r.file);
        EXPECT_EQ(o.result, r.result);
        EXPECT_EQ(o.datasets, r.datasets);
        EXPECT_EQ(o.said, r.said);
    }
}

// A little-endian TIFF file whose IFD0 holds the IPTC entry (33723) and a
// width, the entry's bytes after the IFD; padded past the 50 bytes that
// identification reads.
bytes tiff_with_iptc(std::uint16_t type, const bytes &iim) {
    // Appends the low 16 bits, low byte first, as the II byte order requires.
    auto le16 = [](bytes &out, std::uint32_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    bytes out{'I', 'I', 42, 0};
    vxtest::append_le32(out, 8);
    le16(out, 2); // entries
    // The width entry: type 3 (SHORT), count 1. Written as 32 bits, 640 still lands in the first
    // two bytes of the value field because the low bytes come first. TIFF wants entries in
    // ascending tag order, so it precedes 33723.
    le16(out, 0x0100);
    le16(out, 3);
    vxtest::append_le32(out, 1);
    vxtest::append_le32(out, 640);
    // A TIFF count is in units of the type, 4 bytes for LONG and 1 for the other types used here.
    // With type 4 the size of iim must be a multiple of 4: 26 / 4 gives 6, and the last 2 bytes
    // would not be counted.
    const std::uint32_t unit = type == 4 ? 4 : 1;
    le16(out, 33723);
    le16(out, type);
    vxtest::append_le32(out, static_cast<std::uint32_t>(iim.size() / unit));
    // Comes to 38. The field holds an offset only for values longer than 4 bytes, since shorter
    // ones are stored in the field itself, so iim has to be longer than that.
    vxtest::append_le32(out, 8 + 2 + 2 * 12 + 4); // just after the IFD
    vxtest::append_le32(out, 0);                  // no IFD1
    vxtest::append(out, iim);
    out.resize(std::max<std::size_t>(out.size(), 64), 0);
    return out;
}

TEST_F(IptcRead, TiffFiles) {
    bytes padded = stream;
    // Rounds 26 up to 28, a count of 7 LONGs. The two added zeros are padding to the parser and
    // must not cause a message.
    padded.resize((padded.size() + 3) / 4 * 4, 0);
    struct row {
        const char *name;
        bytes file;
        int result;
        std::string datasets;
    };
    // The same bytes are accepted or refused by the type of the entry alone; with ASCII the entry
    // is treated as if there were no IPTC.
    const row rows[] = {
        {"UNDEFINED", tiff_with_iptc(7, stream), VX_OK, stream_list},
        {"BYTE", tiff_with_iptc(1, stream), VX_OK, stream_list},
        {"LONG, padded to 4 bytes", tiff_with_iptc(4, padded), VX_OK, stream_list},
        {"ASCII is not an IIM stream", tiff_with_iptc(2, stream), VX_ERR_NO_METADATA, ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        const outcome o = read(r.file);
        EXPECT_EQ(o.result, r.result);
        EXPECT_EQ(o.datasets, r.datasets);
        EXPECT_EQ(o.said, "");
    }
}

TEST_F(IptcRead, FilesWithoutIptc) {
    EXPECT_EQ(read(vxtest::pattern(80)).result, VX_ERR_NOT_IMAGE);
    {
        // Keeps what the failed open may say out of the test output; the text is not compared.
        vxtest::message_capture messages;
        vx_iptc *iptc = nullptr;
        EXPECT_EQ(vx_iptc_read(dir.file("missing").c_str(), &iptc), VX_ERR_OPEN);
        EXPECT_EQ(iptc, nullptr);
    }
    vx_iptc *iptc = nullptr;
    EXPECT_EQ(vx_iptc_read(nullptr, &iptc), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_iptc_read("x", nullptr), VX_ERR_INVALID_VALUE);
}

TEST_F(IptcRead, AllocationFailuresInTurnLeaveNothing) {
    // The first resource is 28 bytes, so the cut at 20 falls in its data and the reader has to
    // join the two segments, which adds an allocation to the sweep.
    const bytes blob = join({resource(0x03ED, vxtest::pattern(16)), resource(0x0404, stream)});
    const std::string path =
        dir.put("split.jpg", jpeg()
                                 .app0()
                                 .app13(photoshop_payload(split(blob, 0, 20)))
                                 .app13(photoshop_payload(split(blob, 20, blob.size())))
                                 .sos()
                                 .bytes);
    const auto runs = vxtest::sweep_allocation_failures([&] {
        vx_iptc *iptc = nullptr;
        const int result = vx_iptc_read(path.c_str(), &iptc);
        // Checks that a run reporting success has the complete list, so a failed allocation cannot
        // quietly shorten it.
        if (result == VX_OK && dataset_list(iptc) != stream_list) ADD_FAILURE();
        vx_iptc_free(iptc);
        return result;
    });
    ASSERT_GE(runs.size(), 3u); // the file's own blocks, the blob, the record
    // The last run is left out because it is the one that gets through. The others need only
    // differ from VX_OK, as the code may depend on which step ran out of memory.
    for (std::size_t i = 0; i + 1 < runs.size(); ++i)
        EXPECT_NE(runs[i].result, VX_OK);
}

} // namespace
