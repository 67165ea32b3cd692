// The short way of reading a JPEG file's entries (one read of its first
// 16 KiB): on every file of the table it either decides exactly what the full
// way through the stream decides (result, messages with the trace on, every
// entry byte for byte) or gives up having said nothing, and it decides where
// it should. A FIFO is neither waited on nor read from.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/settings.h>
#include <vantix/vx_exif.h>

#include "support/allocation_sweep.hpp"
#include "support/file_state.hpp"
#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"
#include "tiff_builder.hpp"
#include "vantix/exif/jpeg_direct.hpp"

namespace {

using vxtest::bytes;
using vxtest::tiff;

constexpr std::size_t first_read = 16384;

class JpegDirect : public vxtest::fresh_settings {
  protected:
    vxtest::temp_dir dir;
    std::uint32_t blocks_before = exif_alloc_count();
    std::size_t descriptors_before = vxtest::open_descriptors();
    void TearDown() override {
        EXPECT_EQ(exif_alloc_count(), blocks_before) << "blocks left behind";
        EXPECT_EQ(vxtest::open_descriptors(), descriptors_before) << "descriptors left open";
        vxtest::fresh_settings::TearDown();
    }
};

// An EXIF block whose copyright text is `text_size` bytes: its size grows
// with it byte for byte.
bytes block_with_text(std::size_t text_size) {
    tiff t(false);
    t.add(VX_IFD_0, 0x010F, vxtest::ascii("Direct"))
        .add(VX_IFD_0, 0x8298, vxtest::raw_bytes(VX_TYPE_ASCII, bytes(text_size, 'c')))
        .add(VX_IFD_EXIF, 0x829A, vxtest::rationals(VX_TYPE_RATIONAL, {{1, 60}}));
    return t.block();
}

// A block of exactly `size` bytes.
bytes block_of_size(std::size_t size) {
    const std::size_t base = block_with_text(100).size();
    bytes b = block_with_text(100 + size - base);
    EXPECT_EQ(b.size(), size);
    return b;
}

// A JPEG file whose segments before the EXIF APP1 take `before` bytes after
// SOI (one APP2 segment; 0 for none), then the block and SOS.
bytes exif_after(std::size_t before, const bytes &block) {
    vxtest::jpeg j;
    if (before != 0) j.app2(bytes(before - 4, 0x11));
    return j.app1(block).sos().bytes;
}

bytes many_app1s(std::size_t others) {
    vxtest::jpeg j;
    for (std::size_t i = 0; i < others; ++i)
        j.app1(vxtest::xmp_packet());
    return j.app1(block_with_text(10)).sos().bytes;
}

// The identifier and 40 bytes that are no TIFF header.
bytes broken_block() {
    return vxtest::join({vxtest::as_bytes(std::string_view("Exif\0\0", 6)), bytes(40, 0x20)});
}

bytes cut(bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

struct direct_case {
    const char *name;
    bytes file;
    bool decided; // whether the short way decides
};

void PrintTo(const direct_case &c, std::ostream *os) {
    *os << c.name;
}

// What a read said and gave.
struct outcome {
    int result;
    std::string messages;
    std::vector<std::tuple<unsigned, int, int, std::uint32_t, bytes>> entries;
};

outcome read_with(int (*read)(const char *, vx_exif **), const std::string &path) {
    vxtest::message_capture messages;
    vx_exif *exif = nullptr;
    outcome o{read(path.c_str(), &exif), {}, {}};
    o.messages = messages.text();
    for (std::size_t i = 0; i < vx_exif_count(exif); ++i) {
        const vx_exif_entry *e = vx_exif_entry_at(exif, i);
        o.entries.emplace_back(e->ifd, e->tag, e->type, e->count,
                               bytes(e->value, e->value + e->size));
    }
    vx_exif_free(exif);
    return o;
}

class JpegDirectCases : public JpegDirect, public testing::WithParamInterface<direct_case> {};

TEST_P(JpegDirectCases, DecideAsTheStreamDoesOrNotAtAll) {
    global_options.trace = 1;
    const direct_case &c = GetParam();
    const std::string path = dir.put("in.jpg", c.file);

    vxtest::message_capture messages;
    vx_exif *exif = nullptr;
    int code = -1;
    EXPECT_EQ(vx::exif::read_jpeg_directly(path.c_str(), &exif, code), c.decided);
    vx_exif_free(exif);
    if (!c.decided) {
        EXPECT_EQ(messages.text(), "");
        EXPECT_EQ(exif, nullptr);
        EXPECT_EQ(code, -1);
    }

    const outcome by_stream = read_with(vx::exif::read_by_stream, path);
    const outcome read = read_with(vx_exif_read, path);
    EXPECT_EQ(read.result, by_stream.result);
    EXPECT_EQ(read.messages, by_stream.messages);
    EXPECT_EQ(read.entries, by_stream.entries);
    if (c.decided) {
        EXPECT_EQ(code, by_stream.result);
        EXPECT_NE(read.messages, ""); // the trace line at least
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, JpegDirectCases,
    testing::Values(
        direct_case{"ExifFirst", exif_after(0, block_with_text(10)), true},
        direct_case{
            "AfterApp0AndXmp",
            vxtest::jpeg().app0().app1(vxtest::xmp_packet()).app1(block_with_text(10)).sos().bytes,
            true},
        direct_case{"NoExifBeforeSos", vxtest::jpeg().app0().dqt().sos().bytes, true},
        direct_case{"BrokenBlock", vxtest::jpeg().app1(broken_block()).sos().bytes, true},
        direct_case{"BlockEndsAtTheFirstRead", exif_after(0, block_of_size(first_read - 6)), true},
        direct_case{"BlockRunsOnPastTheFirstRead", exif_after(0, block_with_text(30000)), true},
        direct_case{"SixteenthApp1", many_app1s(15), true},
        direct_case{"SeventeenthApp1", many_app1s(16), false},
        direct_case{"SegmentBeforeEndsAtTheFirstRead",
                    exif_after(first_read - 2, block_with_text(10)), false},
        direct_case{"IdentifierAcrossTheFirstRead",
                    exif_after(first_read - 2 - 4 - 3, block_with_text(10)), false},
        direct_case{"BlockPastTheFirstRead", exif_after(20000, block_with_text(10)), false},
        direct_case{"CutInsideTheBlock", vxtest::cut_inside_exif(), false},
        direct_case{"CutInsideTheBlockPastTheFirstRead",
                    cut(exif_after(0, block_with_text(30000)), 20000), true},
        direct_case{"CutInsideTheBlockAtTheFirstRead",
                    cut(exif_after(0, block_with_text(30000)), first_read), true},
        direct_case{"BadSegment",
                    vxtest::jpeg().app0().segment_with_length(0xFFDB, 1).raw(bytes(60)).bytes,
                    false},
        direct_case{"ShorterThanIdentification", cut(vxtest::jpeg().app0().sos().bytes, 40), false},
        direct_case{
            "Tiff",
            tiff(true).add(VX_IFD_0, 0x010F, vxtest::ascii(std::string(60, 'T'))).structure(),
            false}),
    [](const testing::TestParamInfo<direct_case> &info) { return info.param.name; });

// A FIFO with a writer: refused at once as the full way refuses it, and
// none of the writer's bytes taken.
TEST_F(JpegDirect, AFifoIsNotReadFrom) {
    const std::string fifo = dir.file("pipe.jpg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int end = open(fifo.c_str(), O_RDWR | O_NONBLOCK); // a writer that never waits
    ASSERT_GE(end, 0);
    const bytes picture = exif_after(0, block_with_text(10));
    ASSERT_EQ(write(end, picture.data(), 100), 100);

    vxtest::message_capture messages;
    vx_exif *exif = nullptr;
    EXPECT_EQ(vx_exif_read(fifo.c_str(), &exif), VX_ERR_NOT_IMAGE);
    EXPECT_EQ(exif, nullptr);
    unsigned char back[200];
    EXPECT_EQ(read(end, back, sizeof back), 100);
    close(end);
}

// Each allocation failing in turn on a block that runs on past the first
// read: its buffer (ER), then the record (EX); no block is left.
TEST_F(JpegDirect, AllocationFailuresPastTheFirstRead) {
    const std::string path = dir.put("in.jpg", exif_after(0, block_with_text(30000)));
    const auto runs = vxtest::sweep_allocation_failures([&] {
        vx_exif *exif = nullptr;
        const int result = vx_exif_read(path.c_str(), &exif);
        vx_exif_free(exif);
        return result;
    });
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_NE(runs[0].err.find("Type=ER"), std::string::npos) << runs[0].err;
    EXPECT_NE(runs[1].err.find("Type=EX"), std::string::npos) << runs[1].err;
}

} // namespace
