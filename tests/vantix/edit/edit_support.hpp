// What the tests of the edit calls share: a fixture that checks, after each
// test, that nothing was left behind (blocks of the library's allocator,
// open descriptors, temporary files in the test's directory),
// and small builders of the blocks put into pictures and of the pictures
// expected back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/vx_edit.h>

#include "support/file_state.hpp"
#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/temp_dir.hpp"

namespace vxtest {

class edit_test : public fresh_settings {
  protected:
    temp_dir dir;
    void SetUp() override {
        fresh_settings::SetUp();
        blocks_before_ = exif_alloc_count();
        descriptors_before_ = open_descriptors();
    }
    void TearDown() override {
        EXPECT_EQ(exif_alloc_count(), blocks_before_) << "blocks not given back";
        EXPECT_EQ(open_descriptors(), descriptors_before_) << "descriptors left open";
        for (const std::string &name : names_in(dir.path()))
            EXPECT_NE(name.rfind("vantix_", 0), 0u) << "temporary file left: " << name;
        fresh_settings::TearDown();
    }

  private:
    std::uint32_t blocks_before_ = 0;
    std::size_t descriptors_before_ = 0;
};

// An EXIF APP1 payload: the identifier, a TIFF header in the given byte
// order whose IFD0 follows it, an IFD with no entries, then `extra` bytes.
inline bytes exif_block(std::size_t extra = 0, bool big_endian = false) {
    bytes out = as_bytes(std::string_view("Exif\0\0", 6));
    const bytes header =
        big_endian ? bytes{'M', 'M', 0, 42, 0, 0, 0, 8} : bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
    append(out, header);
    append(out, bytes(6, 0)); // no entries, no next IFD
    append(out, pattern(extra, 0x61));
    return out;
}

// The payload of an EXIF APP1 segment: "Exif" 0 0 and `tiff_size` bytes
// (exif_payload's bytes, built so that g++ 12 sees no overflow in it).
inline bytes exif_app1(std::size_t tiff_size) {
    bytes out{'E', 'x', 'i', 'f', 0, 0};
    append(out, pattern(tiff_size, 0x20));
    return out;
}

// A segment as it stands in a file: marker, length value, payload.
inline bytes segment_bytes(std::uint16_t marker, const bytes &payload) {
    bytes out;
    append_be16(out, marker);
    append_be16(out, static_cast<std::uint32_t>(payload.size() + 2));
    append(out, payload);
    return out;
}

// `in` with the bytes [from, to) replaced by `with`.
inline bytes spliced(const bytes &in, std::size_t from, std::size_t to, const bytes &with = {}) {
    bytes out(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(from));
    append(out, with);
    out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(to), in.end());
    return out;
}

} // namespace vxtest
