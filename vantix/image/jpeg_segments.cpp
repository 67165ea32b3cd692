// Reading JPEG markers and segment lengths, and stepping over segments.
#include "vantix/image/jpeg_segments.hpp"

#include <cstdio>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "vantix/fileops/fileops.hpp"

namespace vx::jpeg {

bool read_marker(MFILE *handle, std::uint16_t &marker, std::uint32_t &size) {
    std::uint16_t value = 0;
    if (vx::read_u16(handle, &value, VX_BYTE_ORDER_MM) != VX_OK) return false;
    std::uint32_t taken = 2;
    if (value == 0xFFFF) {
        // The first FF was fill: take bytes until the marker's code byte.
        unsigned char code = fill_byte;
        while (code == fill_byte) {
            if (vx::mfread(&code, 1, 1, handle) != 1) return false;
            ++taken;
        }
        value = static_cast<std::uint16_t>(0xFF00 | code);
    }
    marker = value;
    size = taken;
    return true;
}

bool read_segment_length(MFILE *handle, std::uint16_t &length) {
    return vx::read_u16(handle, &length, VX_BYTE_ORDER_MM) == VX_OK;
}

bool skip_segment_rest(MFILE *handle, std::uint16_t length) {
    return vx::mfseek(handle, static_cast<std::int32_t>(length) - 2, SEEK_CUR) == 0;
}

} // namespace vx::jpeg
