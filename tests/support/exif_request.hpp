// The library's typical request, step by step as a tool makes it: open the
// image file, locate its blocks, open a destination, copy the EXIF block into
// it, close both. Each helper stops at the first step that fails, closes what
// it opened and says which step failed with which code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_blocks.h>
#include <vantix/image_types.h>

namespace vxtest {

struct request_outcome {
    int result = 0;          // 0, or the code of the step that failed
    std::string failed_step; // "open", "locate", "create", "copy"; empty on success
};

inline request_outcome failed(const char *step, int result) {
    return {result, step};
}

// The EXIF block of the image file `source` into a new JPEG file
// `destination` made by create_output_file.
inline request_outcome copy_exif_to_file(const std::string &source,
                                         const std::string &destination) {
    std::uint16_t type = IFT_UNKNOWN;
    MFILE *in = nullptr;
    if (const int result = open_image_file(source.c_str(), "rb", &type, &in)) {
        if (result == VX_ERR_SEEK) close_file(in); // handed out all the same
        return failed("open", result);
    }
    block_locations found;
    if (const int result = locate_image_blocks(in, type, &found)) {
        close_file(in);
        return failed("locate", result);
    }
    MFILE *out = nullptr;
    if (const int result = create_output_file(destination.c_str(), IFT_JPEG, &out)) {
        if (result != VX_ERR_OPEN) close_file(out); // the handle was stored
        close_file(in);
        return failed("create", result);
    }
    const int result = exif_copy(in, type, &found, out);
    close_file(out);
    close_file(in);
    return result ? failed("copy", result) : request_outcome{};
}

// The same into a memory file over `buffer`, started with the JPEG start
// marker as create_output_file would; `buffer` is resized to what was written.
inline request_outcome copy_exif_to_memory(const std::string &source,
                                           std::vector<unsigned char> &buffer) {
    std::uint16_t type = IFT_UNKNOWN;
    MFILE *in = nullptr;
    if (const int result = open_image_file(source.c_str(), "rb", &type, &in)) {
        if (result == VX_ERR_SEEK) close_file(in);
        return failed("open", result);
    }
    block_locations found;
    if (const int result = locate_image_blocks(in, type, &found)) {
        close_file(in);
        return failed("locate", result);
    }
    MFILE *out = mfopen_memfile(buffer.data(), static_cast<std::int32_t>(buffer.size()), 0);
    if (out == nullptr) {
        close_file(in);
        return failed("create", VX_ERR_NO_MEMORY);
    }
    int result = write_u16(out, 0xFFD8, VX_BYTE_ORDER_MM);
    if (result == 0) result = exif_copy(in, type, &found, out);
    const auto written = static_cast<std::size_t>(out->data_end - out->base);
    close_file(out);
    close_file(in);
    buffer.resize(written);
    return result ? failed("copy", result) : request_outcome{};
}

} // namespace vxtest
