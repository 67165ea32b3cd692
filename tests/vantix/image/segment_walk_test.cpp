// The walk over a JPEG file's segments: what it visits, and how it ends on
// files that are whole, cut or not JPEG files at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/mfile.h>

#include "support/image_builder.hpp"
#include "support/memory_file.hpp"
#include "support/message_capture.hpp"
#include "vantix/image/segment_walk.hpp"

namespace {

using vx::jpeg::segment;
using vx::jpeg::walk_end;
using vxtest::bytes;
using vxtest::jpeg;

struct walked {
    walk_end end;
    std::vector<segment> seen;
};

walked walk(const bytes &file, std::size_t stop_after = SIZE_MAX) {
    vxtest::memory_file in(file);
    walked w{};
    w.end = vx::jpeg::walk_segments(in.get(), [&](const segment &s) {
        w.seen.push_back(s);
        return w.seen.size() < stop_after;
    });
    return w;
}

std::string markers(const walked &w) {
    std::string out;
    for (const segment &s : w.seen)
        out += std::to_string(s.marker & 0xFF) + "@" + std::to_string(s.offset) + "/" +
               std::to_string(s.length) + " ";
    return out;
}

TEST(SegmentWalk, VisitsEverySegmentUpToTheScanWithItsPlace) {
    const jpeg j =
        jpeg().app0().app1(vxtest::xmp_packet()).segment(0xFFE1, vxtest::pattern(16)).dqt().sos();
    const walked w = walk(j.bytes);
    EXPECT_EQ(w.end, walk_end::sos);
    ASSERT_EQ(w.seen.size(), 5u);
    for (std::size_t i = 0; i < w.seen.size(); ++i) {
        EXPECT_EQ(w.seen[i].offset, j.at[i]) << i;
        EXPECT_EQ(j.bytes[w.seen[i].offset], 0xFF) << i;
    }
    EXPECT_EQ(w.seen[0].marker, 0xFFE0);
    EXPECT_EQ(w.seen[0].length, 16u);
    EXPECT_EQ(w.seen[0].payload_offset(), 6u);
    EXPECT_EQ(w.seen[0].payload_size(), 14u);
    EXPECT_EQ(w.seen[0].end(), w.seen[1].offset);
    EXPECT_EQ(w.seen[4].marker, vx::jpeg::marker_sos);
    EXPECT_EQ(w.seen[4].length, 0u);
}

TEST(SegmentWalk, FillBytesAndStandaloneMarkersAreSteppedOver) {
    // A restart marker, then three fill bytes before the APP1 marker.
    const walked w = walk(jpeg()
                              .app0()
                              .raw({0xFF, 0xD0, 0xFF, 0xFF, 0xFF})
                              .segment(0xFFE1, vxtest::pattern(16))
                              .sos()
                              .bytes);
    EXPECT_EQ(w.end, walk_end::sos);
    EXPECT_EQ(markers(w), "224@2/16 208@20/0 225@25/" + std::to_string(w.seen[2].length) + " " +
                              "218@" + std::to_string(w.seen[2].end()) + "/0 ");
}

TEST(SegmentWalk, TheVisitorStopsTheWalk) {
    const walked w = walk(jpeg().app0().segment(0xFFE1, vxtest::pattern(16)).sos().bytes, 1);
    EXPECT_EQ(w.end, walk_end::stopped);
    EXPECT_EQ(w.seen.size(), 1u);
}

// Files the walk refuses, each at the first step that shows it.
TEST(SegmentWalk, BrokenFilesEndTheWalkWithTheirReason) {
    struct row {
        const char *name;
        bytes file;
        walk_end end;
        std::size_t visited;
    };
    const row rows[] = {
        {"empty", {}, walk_end::no_sos, 0},
        {"no start marker", {0xFF, 0xD9, 0xFF, 0xDA}, walk_end::bad_segment, 0},
        {"ends before the scan", jpeg().app0().bytes, walk_end::no_sos, 1},
        {"end of image before the scan", jpeg().app0().raw({0xFF, 0xD9}).bytes, walk_end::no_sos,
         1},
        {"cut inside a length field", jpeg().app0().raw({0xFF, 0xE1, 0x00}).bytes, walk_end::no_sos,
         1},
        {"length below 2", jpeg().segment_with_length(0xFFE1, 1).sos().bytes, walk_end::bad_segment,
         0},
        {"no marker after a segment", jpeg().app0().raw({0x12, 0x34}).sos().bytes,
         walk_end::bad_segment, 1},
        {"FF 00 where a marker must be", jpeg().app0().raw({0xFF, 0x00}).sos().bytes,
         walk_end::bad_segment, 1},
        {"a second start marker", jpeg().app0().raw({0xFF, 0xD8}).sos().bytes,
         walk_end::bad_segment, 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        const walked w = walk(r.file);
        EXPECT_EQ(w.end, r.end);
        EXPECT_EQ(w.seen.size(), r.visited);
    }
}

// A segment whose length runs past the end of a memory file: the seek there
// is refused (with the handle's message), so the walk ends as a read error,
// never reading beyond the buffer.
TEST(SegmentWalk, ASegmentPastTheEndOfAMemoryFileIsAReadError) {
    vxtest::message_capture messages;
    const walked w = walk(jpeg().segment_with_length(0xFFE1, 500, vxtest::pattern(10)).bytes);
    EXPECT_EQ(w.end, walk_end::read_error);
    EXPECT_EQ(w.seen.size(), 1u);
    EXPECT_EQ(exif_alloc_count(), 0u);
}

} // namespace
