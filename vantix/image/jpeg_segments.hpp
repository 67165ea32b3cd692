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

namespace vx::jpeg {

inline constexpr std::uint16_t marker_soi = 0xFFD8;   // start of image, at offset 0
inline constexpr std::uint16_t marker_sos = 0xFFDA;   // start of scan: the walks end here
inline constexpr std::uint16_t marker_app1 = 0xFFE1;  // EXIF
inline constexpr std::uint16_t marker_app2 = 0xFFE2;  // FlashPix extension
inline constexpr std::uint16_t marker_app13 = 0xFFED; // IPTC
inline constexpr unsigned char fill_byte = 0xFF;

// The 2-byte marker at the handle's position. Any number of FF fill bytes may
// stand before a marker's FF; they are stepped over, so FF FF FF E1 reads as
// FF E1. `size` receives the bytes taken, fill included. False when the file
// ends first; `marker` is then left as it was.
[[nodiscard]] bool read_marker(MFILE *handle, std::uint16_t &marker, std::uint32_t &size);

// The segment's length value, right after its marker. False when the file ends
// within it.
[[nodiscard]] bool read_segment_length(MFILE *handle, std::uint16_t &length);

// From just after the length field, steps over the rest of the segment to the
// next marker (length value - 2 bytes on). False when the seek fails.
[[nodiscard]] bool skip_segment_rest(MFILE *handle, std::uint16_t length);

} // namespace vx::jpeg
