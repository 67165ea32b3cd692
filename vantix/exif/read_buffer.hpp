// A buffer of the library's allocator (tag "ER") for bytes of a file read
// where no handle holds them, released on every way out.
#pragma once

#include <cstdint>

#include "vantix/diag/alloc.hpp"

namespace vx::exif {

struct read_buffer {
    unsigned char *bytes;
    explicit read_buffer(std::uint32_t size)
        : bytes(static_cast<unsigned char *>(vx::exif_malloc(size, "ER", __LINE__))) {}
    read_buffer(const read_buffer &) = delete;
    read_buffer &operator=(const read_buffer &) = delete;
    ~read_buffer() {
        if (bytes != nullptr) vx::exif_mfree(bytes, "ER");
    }
};

} // namespace vx::exif
