// The EXIF block of a JPEG file read the short way: an open that can't wait,
// one read of the file's first 16 KiB (and a second only where the block runs
// on beyond them), a close. Most camera files hold every segment up to their
// EXIF APP1, and the whole block, in their first 16 KiB, and the kernel's
// share of a request (each call a few microseconds on a virtual machine) is
// most of its time.
//
// It decides only what the full way (open_image_file, then the walk over the
// stream) would decide from the same bytes, with the same result and
// messages; in every other case it gives up having said nothing and changed
// nothing, and the full way starts from the beginning. A name that is not a
// regular file costs nothing more than that: the open can't wait (a FIFO with
// no writer), and a positioned read is refused by anything that can't seek (a
// FIFO, a pipe, a terminal), so no byte is taken from one.
#pragma once

#include <cstddef>

#include <vantix/vx_exif.h>

namespace vx::exif {

// Both ways look at a JPEG file's first APP1 segments up to this many: an XMP
// packet, its extensions, then the EXIF block in the worst order seen.
inline constexpr std::size_t app1_limit = 16;

// true with vx_exif_read's result in `code` (and its record in *exif) when
// `path` names a JPEG file whose first 16 KiB hold every segment up to its
// first EXIF APP1, or up to its start of scan where it has none; false, with
// nothing said and *exif untouched, when the full way must decide.
[[nodiscard]] bool read_jpeg_directly(const char *path, vx_exif **exif, int &code);

// vx_exif_read the full way, for every file: open_image_file, then the block
// found by the file's type and read through the stream (exif_read.cpp).
[[nodiscard]] int read_by_stream(const char *path, vx_exif **exif);

} // namespace vx::exif
