// The JPEG vocabulary the library shares: the markers it knows and the steps
// that walk a file's segments. Every walk maps a step that fails to its own
// error code.
//
// A segment is a marker (FF and a code byte) followed, for every marker the
// walks meet before SOS, by a 16-bit big-endian length value that counts its
// own 2 bytes and the payload, but not the marker:
//
//   FF E1 | 01 F4 | 498 bytes of payload | FF ...
//   marker  length                         next marker, at length field + 500
#pragma once

#include <cstdint>

#include <vantix/mfile.h>

#include "vantix/image/file_cursor.hpp"

namespace vx::jpeg {

inline constexpr std::uint16_t marker_soi = 0xFFD8;   // start of image, at offset 0
inline constexpr std::uint16_t marker_sos = 0xFFDA;   // start of scan: the walks end here
inline constexpr std::uint16_t marker_app1 = 0xFFE1;  // EXIF
inline constexpr std::uint16_t marker_app2 = 0xFFE2;  // FlashPix extension
inline constexpr std::uint16_t marker_app13 = 0xFFED; // IPTC
inline constexpr unsigned char fill_byte = 0xFF;

// The steps read through a cursor over the file (file_cursor.hpp), inline in
// the walks; the forms that take a handle make one step from the handle's
// position.

// read_marker after its first two bytes were FF FF: the rest of the fill,
// then the code byte.
[[nodiscard]] bool read_filled_marker(file_cursor &in, std::uint16_t &marker, std::uint32_t &size);

// The 2-byte marker at the position. Any number of FF fill bytes may stand
// before a marker's FF; they are stepped over, so FF FF FF E1 reads as FF E1.
// `size` receives the bytes taken, fill included. False when the file ends
// first; `marker` is then left as it was.
[[nodiscard]] inline bool read_marker(file_cursor &in, std::uint16_t &marker, std::uint32_t &size) {
    std::uint16_t value = 0;
    if (!in.read_u16_be(value)) return false;
    if (value == 0xFFFF) return read_filled_marker(in, marker, size);
    marker = value;
    size = 2;
    return true;
}
[[nodiscard]] bool read_marker(MFILE *handle, std::uint16_t &marker, std::uint32_t &size);

// The segment's length value, right after its marker. False when the file ends
// within it.
[[nodiscard]] inline bool read_segment_length(file_cursor &in, std::uint16_t &length) {
    return in.read_u16_be(length);
}
[[nodiscard]] bool read_segment_length(MFILE *handle, std::uint16_t &length);

// From just after the length field, steps over the rest of the segment to the
// next marker (length value - 2 bytes on). False when the seek fails.
[[nodiscard]] inline bool skip_segment_rest(file_cursor &in, std::uint16_t length) {
    return in.seek(static_cast<std::int32_t>(length) - 2, SEEK_CUR) == 0;
}

} // namespace vx::jpeg
