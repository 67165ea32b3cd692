// Reading JPEG markers and segment lengths, and stepping over segments.
#include "vantix/image/jpeg_segments.hpp"

#include <array>
#include <span>

namespace vx::jpeg {

bool read_filled_marker(file_cursor &in, std::uint16_t &marker, std::uint32_t &size) {
    // The first FF was fill: take bytes until the marker's code byte.
    std::uint32_t taken = 2;
    unsigned char code = fill_byte;
    while (code == fill_byte) {
        std::array<unsigned char, 1> scratch{};
        const std::span<const unsigned char> byte = in.read(scratch);
        if (byte.empty()) return false;
        code = byte[0];
        ++taken;
    }
    marker = static_cast<std::uint16_t>(0xFF00 | code);
    size = taken;
    return true;
}

bool read_marker(MFILE *handle, std::uint16_t &marker, std::uint32_t &size) {
    file_cursor in(handle);
    return read_marker(in, marker, size);
}

bool read_segment_length(MFILE *handle, std::uint16_t &length) {
    file_cursor in(handle);
    return read_segment_length(in, length);
}

} // namespace vx::jpeg
