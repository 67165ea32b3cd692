// A picture open for editing: one handle walks its segments (the shared walk,
// segment_walk.hpp) while a second one, on the same file, reads what a
// segment holds and copies the bytes that are kept. The walk's cursor keeps
// its own place in the first handle's buffer, so a visitor must not move that
// handle; with the second one it may read and copy at will, and every edit
// stays one pass over the segments however many of them there are.
#pragma once

#include <cstdint>
#include <span>

#include <vantix/errors.h>
#include <vantix/image_types.h>
#include <vantix/mfile.h>

#include "vantix/image/segment_walk.hpp"

namespace vx::edit {

class picture {
  public:
    // What a visitor returns to end the walk early with VX_OK: it found what
    // it was looking for.
    static constexpr int stop = -1;

    picture() = default;
    picture(const picture &) = delete;
    picture &operator=(const picture &) = delete;
    ~picture();

    // Opens and identifies `path`, then opens it a second time for reading.
    // VX_OK; the codes of open_image_file (VX_ERR_OPEN, VX_ERR_NOT_IMAGE,
    // VX_ERR_SEEK); VX_ERR_OPEN after "Error: Can't open file %s: %s" when the
    // second open fails. Any image type is opened: see type().
    [[nodiscard]] int open(const char *path);
    // open(), then VX_ERR_NOT_JPEG (no message) for an image of another type.
    [[nodiscard]] int open_jpeg(const char *path);

    [[nodiscard]] std::uint16_t type() const { return type_; }
    // The handle that reads and copies; the walk never moves it.
    [[nodiscard]] MFILE *reader() const { return reader_; }
    // The handle the walks go over: free for other uses between walks.
    [[nodiscard]] MFILE *walker() const { return walker_; }

    // Walks the segments from the start marker up to SOS; `visit(const
    // jpeg::segment &)` returns VX_OK to go on, `stop` to end the walk with
    // VX_OK, or an error code that ends it with that code. Otherwise the walk's
    // end: VX_OK at SOS; VX_ERR_NOT_JPEG after "Error: File is not a valid
    // JPEG file" (no start marker, a length value below 2, a byte other than
    // FF where a marker must start); VX_ERR_END_OF_DATA after "Error: The
    // JPEG file ends before its image data" (the file or EOI comes before
    // SOS, or a segment runs past the end); VX_ERR_READ when a read failed.
    template <class Visit>
    [[nodiscard]] int walk(Visit &&visit);

    // The kind of block a segment holds (a VX_BLOCK_* bit, or 0 for any
    // other), from its marker and, for APP1, APP2 and APP13, from the
    // identifier its payload starts with, read with the second handle only
    // when the marker is one of `wanted`'s. VX_OK, or the code of a read that
    // came up short (VX_ERR_END_OF_DATA: the segment runs past the end).
    [[nodiscard]] int kind_of(const jpeg::segment &s, unsigned wanted, unsigned &kind);

    // Reads exactly `out.size()` bytes at `offset` with the second handle:
    // VX_OK, or read_at_offset's codes (VX_ERR_END_OF_DATA when the file
    // ends first).
    [[nodiscard]] int read(std::uint32_t offset, std::span<unsigned char> out);

  private:
    [[nodiscard]] static int walk_result(jpeg::walk_end end);

    MFILE *walker_ = nullptr;
    MFILE *reader_ = nullptr;
    std::uint16_t type_ = IFT_UNKNOWN;
};

template <class Visit>
int picture::walk(Visit &&visit) {
    int result = VX_OK;
    const jpeg::walk_end end = jpeg::walk_segments(walker_, [&](const jpeg::segment &s) {
        result = visit(s);
        return result == VX_OK;
    });
    if (end != jpeg::walk_end::stopped) return walk_result(end);
    return result == stop ? VX_OK : result;
}

} // namespace vx::edit
