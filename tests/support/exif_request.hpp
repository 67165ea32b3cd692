// The library's typical request, step by step as a tool makes it: open the
// image file, locate its blocks, check that the block is EXIF, open a
// destination, copy the EXIF block into it, close both. Each helper stops at
// the first step that fails, closes what it opened and says which step failed
// with which code. (vx_copy_exif makes the same request in one call, writing
// through vx_output; these helpers keep to the specified calls, which the
// image tests examine one by one.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_blocks.h>
#include <vantix/image_types.h>
#include <vantix/vx_exif.h>

namespace vxtest {

struct request_outcome {
    int result = 0;          // 0, or the code of the step that failed
    std::string failed_step; // "open", "locate", "check", "create", "copy"; empty on success
};

inline request_outcome failed(const char *step, int result) {
    return {result, step};
}

// An image file opened for reading, its type and the blocks found in it; the
// handle is closed when the object goes away.
struct located_image {
    MFILE *in = nullptr;
    std::uint16_t type = IFT_UNKNOWN;
    block_locations found{};

    located_image() = default;
    located_image(const located_image &) = delete;
    located_image &operator=(const located_image &) = delete;
    ~located_image() {
        if (in != nullptr) close_file(in);
    }
};

// Opens the image file `source` into `image` and locates its blocks: the
// first two steps of every request. On failure says which step failed with
// which code, and `image` holds no handle.
inline request_outcome open_and_locate(const std::string &source, located_image &image) {
    if (const int result = open_image_file(source.c_str(), "rb", &image.type, &image.in)) {
        if (result == VX_ERR_SEEK) close_file(image.in); // handed out all the same
        image.in = nullptr;
        return failed("open", result);
    }
    if (const int result = locate_image_blocks(image.in, image.type, &image.found)) {
        close_file(image.in);
        image.in = nullptr;
        return failed("locate", result);
    }
    return {};
}

// Opens and locates `source` as open_and_locate does, then checks that its
// EXIF block is worth copying (vx_exif_check, step "check"); on a failure
// `image` holds no handle.
inline request_outcome open_and_check(const std::string &source, located_image &image) {
    if (auto opened = open_and_locate(source, image); !opened.failed_step.empty()) return opened;
    if (const int result = vx_exif_check(image.in, image.type, &image.found)) {
        close_file(image.in);
        image.in = nullptr;
        return failed("check", result);
    }
    return {};
}

// The EXIF block of the image file `source` into a new JPEG file
// `destination` made by create_output_file.
inline request_outcome copy_exif_to_file(const std::string &source,
                                         const std::string &destination) {
    located_image image;
    if (auto opened = open_and_check(source, image); !opened.failed_step.empty()) return opened;
    MFILE *out = nullptr;
    if (const int result = create_output_file(destination.c_str(), IFT_JPEG, &out)) {
        if (result != VX_ERR_OPEN) close_file(out); // the handle was stored
        return failed("create", result);
    }
    const int result = exif_copy(image.in, image.type, &image.found, out);
    close_file(out);
    return result ? failed("copy", result) : request_outcome{};
}

// The same into a memory file over `buffer`, started with the JPEG start
// marker as create_output_file would; `buffer` is resized to what was written.
inline request_outcome copy_exif_to_memory(const std::string &source,
                                           std::vector<unsigned char> &buffer) {
    located_image image;
    if (auto opened = open_and_check(source, image); !opened.failed_step.empty()) return opened;
    MFILE *out = mfopen_memfile(buffer.data(), static_cast<std::int32_t>(buffer.size()), 0);
    if (out == nullptr) return failed("create", VX_ERR_NO_MEMORY);
    int result = write_u16(out, 0xFFD8, VX_BYTE_ORDER_MM);
    if (result == 0) result = exif_copy(image.in, image.type, &image.found, out);
    const auto written = static_cast<std::size_t>(out->data_end - out->base);
    close_file(out);
    buffer.resize(written);
    return result ? failed("copy", result) : request_outcome{};
}

} // namespace vxtest
