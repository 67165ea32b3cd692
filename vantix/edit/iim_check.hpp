// The IIM stream a caller puts into a picture, checked before anything is
// opened.
//
//   1C 02 19 00 03 "abc" | 1C 02 78 80 02 01 2C <300 bytes> | 00
//   2:25, 3 bytes          2:120, extended length (2 bytes)   padding
#pragma once

#include <span>

namespace vx::edit {

// Whether `stream` is a run of IIM datasets from its first byte to its end:
// each 1C, record, number, a 2-byte big-endian length (or its extended form,
// high bit set: the low 15 bits count the 1 to 4 length bytes that follow)
// and the value, every one inside the stream; zero bytes may pad the end.
// At least one dataset; no stray bytes between them (a reader would step
// over them, a writer has no reason to put them there).
[[nodiscard]] bool is_iim_stream(std::span<const unsigned char> stream);

} // namespace vx::edit
