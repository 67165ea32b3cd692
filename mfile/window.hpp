// The bytes of a file that a handle holds in memory, for the library's own
// readers: they read a file's fields where the handle already holds them,
// without a call per field, and hand the handle its final position once.
//
// A memory file holds its whole data. A stream handle holds the bytes its
// stdio buffer holds, where the C library's stream layout is known
// (stream_buffer.hpp), and can read more into that buffer with one read;
// elsewhere, and in a build with VANTIX_PLAIN_STDIO, a stream holds nothing
// and its readers make the plain calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <vantix/mfile.h>

namespace vx::mfile {

// The size of a stream's read window: the most bytes a stream holds, and so
// the furthest beyond them a reader can ask it to read on.
inline constexpr std::size_t stream_window_size = std::size_t{1} << 16;

// File bytes [start, start + size) at `bytes`; the handle stands at
// `position`. A memory file's position may lie beyond its data (after a seek
// there); a stream's lies inside the bytes or at their end.
struct window {
    const unsigned char *bytes = nullptr;
    std::int64_t start = 0;
    std::size_t size = 0;
    std::int64_t position = 0;
    // The bytes are all the file has (a memory file): a read past them
    // comes up short there, as the handle's own read would.
    bool whole_file = false;
};

// The bytes the handle holds, and where it stands; false when it holds none
// that its own calls would serve the same way (a stream that is writing, has
// bytes pushed back, has met the end of its file or an error, or does not
// know its descriptor's position; every stream in a plain stdio build). When
// the bytes end before file offset `upto`, a stream first reads on into its
// buffer, once, as far as the buffer has room; a read that fails or finds the
// end of the file changes nothing but the bytes held, errno included, and
// the handle's own read then meets that end or failure itself.
bool hold(MFILE &handle, std::int64_t upto, window &held);

// Moves the handle to file offset `offset` of the window that hold() gave,
// from its start to its end (for a memory file, to any position hold() could
// report), leaving it as a seek there would, or, with `read`, as reads that
// ended there would (which also clear a memory file's error indicator).
// Nothing else may have used the handle since hold().
void place(MFILE &handle, std::int64_t offset, bool read);

// The `count` bytes at file offset `offset` where the handle holds them,
// after it has read on into its buffer once if it can; the handle's position
// stays. Valid until the handle is next used; empty when it does not hold
// them all.
std::span<const unsigned char> held_at(MFILE &handle, std::int64_t offset, std::size_t count);

// The next `count` bytes of the file where the handle holds them, read in
// place: the handle moves past them as mfread would move it, and the bytes
// stay valid until the handle is next used. Empty, with the handle untouched,
// when it does not hold them all and can't read them into its buffer at once.
std::span<const unsigned char> read_in_place(MFILE &handle, std::size_t count);

} // namespace vx::mfile
