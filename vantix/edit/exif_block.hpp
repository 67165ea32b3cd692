// The EXIF block a caller puts into a picture: an APP1 payload, checked
// before anything is opened.
//
//   "Exif" 0 0 | "II" 2A 00 or "MM" 00 2A | IFD0 offset (4 bytes) | ...
//   identifier   TIFF header: byte order and 42, then where IFD0 lies
#pragma once

#include <cstddef>
#include <span>

namespace vx::edit {

// The largest payload one JPEG segment holds: a length value of 65,535 less
// its own 2 bytes.
inline constexpr std::size_t max_payload = 65533;

// Checks an EXIF APP1 payload. VX_OK, or
//   VX_ERR_EXIF_TOO_LONG       longer than max_payload (refused, never cut);
//   VX_ERR_NO_EXIF_HEADER      it does not start with "Exif" 0 0;
//   VX_ERR_END_OF_DATA         the TIFF header is cut short (14 bytes at least:
//                              6 identifier + 2 byte order + 2 magic + 4 offset);
//   VX_ERR_UNKNOWN_BYTE_ORDER  neither "II" nor "MM";
//   VX_ERR_NO_TIFF_TAG         the magic number is not 42;
//   VX_ERR_EXIF_OFFSET         IFD0 would start inside the header (below 8)
//                              or does not hold its 2-byte entry count inside
//                              the block.
// The entries themselves are the block's author's: they are not looked at.
// No message.
[[nodiscard]] int check_exif_block(std::span<const unsigned char> block);

} // namespace vx::edit
