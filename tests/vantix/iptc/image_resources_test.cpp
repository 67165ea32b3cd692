// The walk over Photoshop image resources: every resource with its place, and
// blobs that end it, one row each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iptc_builder.hpp"
#include "vantix/iptc/image_resources.hpp"

namespace {

using vx::iptc::image_resource;
using vx::iptc::resource_step;
using vxtest::bytes;
using vxtest::join;
using vxtest::resource;

struct walked {
    std::vector<image_resource> found;
    resource_step last;
    std::size_t stopped_at;
};

walked walk(const bytes &blob) {
    walked w{};
    std::size_t at = 0;
    image_resource r{};
    while ((w.last = vx::iptc::next_resource(blob, at, r)) == resource_step::found)
        w.found.push_back(r);
    w.stopped_at = at;
    return w;
}

TEST(ImageResources, EveryResourceWithItsPlace) {
    // Names of length 0, 1, 2 and 255 (the byte that holds 1 + 255 would wrap
    // to 0), data of odd and even sizes, and every accepted signature.
    const std::string long_name(255, 'n');
    const bytes blob = join({resource(0x03ED, vxtest::pattern(16)),
                             resource(0x0404, vxtest::pattern(3), "a", "AgHg"),
                             resource(0x0406, vxtest::pattern(7), "ab", "DCSR"),
                             resource(0x0409, vxtest::pattern(2), long_name, "PHUT"),
                             resource(0x0404, vxtest::pattern(5), "", "8BIM", false)});
    const walked w = walk(blob);
    EXPECT_EQ(w.last, resource_step::end);
    ASSERT_EQ(w.found.size(), 5u);
    const std::uint16_t ids[] = {0x03ED, 0x0404, 0x0406, 0x0409, 0x0404};
    const std::uint32_t sizes[] = {16, 3, 7, 2, 5};
    // 4 + 2 + name part + 4 before the data.
    const std::size_t headers[] = {12, 12, 14, 266, 12};
    std::size_t start = 0;
    for (std::size_t i = 0; i < w.found.size(); ++i) {
        SCOPED_TRACE(i);
        const image_resource &r = w.found[i];
        EXPECT_EQ(r.id, ids[i]);
        EXPECT_EQ(r.start, start);
        EXPECT_EQ(r.data_offset, start + headers[i]);
        EXPECT_EQ(r.data_size, sizes[i]);
        EXPECT_EQ(blob[r.data_offset], 1); // the pattern's first byte
        start = r.end;
    }
    EXPECT_EQ(w.found[1].end, w.found[1].data_offset + 4); // odd data and its pad
    EXPECT_EQ(w.found[4].end, blob.size());                // the last one lacks its pad
    EXPECT_EQ(w.stopped_at, blob.size());
}

TEST(ImageResources, AnEmptyBlobEndsAtOnce) {
    const walked w = walk({});
    EXPECT_EQ(w.last, resource_step::end);
    EXPECT_TRUE(w.found.empty());
}

TEST(ImageResources, AnOffsetBeyondTheBlobIsBad) {
    const bytes blob = resource(0x0404, vxtest::pattern(4));
    std::size_t at = blob.size() + 1;
    image_resource r{};
    EXPECT_EQ(vx::iptc::next_resource(blob, at, r), resource_step::bad);
    EXPECT_EQ(at, blob.size() + 1);
}

// Blobs whose second resource is broken: the first is found, the walk stops
// at the second with `at` left at its start.
TEST(ImageResources, BrokenResourcesEndTheWalkWhereTheyStart) {
    const bytes good = resource(0x03ED, vxtest::pattern(4));
    auto cut = [](bytes b, std::size_t keep) {
        b.resize(keep);
        return b;
    };
    bytes huge = resource(0x0404, vxtest::pattern(4));
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF; // size 4 GiB - 1
    bytes one_over = resource(0x0404, vxtest::pattern(4));
    one_over[11] = 5;
    bytes long_name = resource(0x0404, vxtest::pattern(4), "ab");
    long_name[6] = 0xFF; // the name runs past the blob
    struct row {
        const char *name;
        bytes second;
    };
    const row rows[] = {
        {"wrong signature", resource(0x0404, vxtest::pattern(4), "", "8BIN")},
        {"lower-case signature", resource(0x0404, vxtest::pattern(4), "", "8bim")},
        {"a stray byte", {0x00}},
        {"cut in the signature", {'8', 'B', 'I'}},
        {"cut in the id", cut(resource(0x0404, {}), 5)},
        {"cut before the name length", cut(resource(0x0404, {}), 6)},
        {"cut in the name pad", cut(resource(0x0404, {}), 7)},
        {"cut in the size", cut(resource(0x0404, {}), 10)},
        {"data size beyond 32 bits of room", huge},
        {"data one byte past the end", one_over},
        {"name past the end", long_name},
        {"255-byte name cut before its pad", cut(resource(0x0404, {}, std::string(255, 'n')), 262)},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        const walked w = walk(join({good, r.second}));
        EXPECT_EQ(w.last, resource_step::bad);
        ASSERT_EQ(w.found.size(), 1u);
        EXPECT_EQ(w.stopped_at, good.size());
    }
}

} // namespace
