// One checked cursor over an image file's bytes, for the walks that read its
// fields (identification, the JPEG markers, FlashPix headers, the MRW block
// list). It reads where the handle already holds the bytes (its window,
// mfile/window.hpp: a memory file's whole buffer, or a stream's buffer, which
// the first read filled with the file's start) and moves only its own offset
// there; it hands the handle its position once, when it is done. Any step the
// window can't serve whole is made by the handle's own call from the same
// position, after the handle has been given the cursor's position: so every
// step has exactly the result, message, position and indicators it would
// have as that call, and the walks read like walks over the handle.
//
// Why the stream's own buffer is the window, rather than a read of the
// library's own into a buffer of its own: the handle stays an ordinary stdio
// stream whose position and buffer are right after every step, so a step the
// window can't serve, the caller's next call on the handle and the copy of the
// EXIF block straight out of the same bytes (mfile::read_in_place) need no
// second read and no seek back; a buffer of the library's own would hold a
// second copy of the bytes, and would leave the stream's descriptor where
// that read left it, which the stream would have to learn again with an
// lseek. What that saves, measured on real camera files, is in
// docs/performance.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>

#include <vantix/mfile.h>

#include "mfile/window.hpp"

namespace vx {

class file_cursor {
  public:
    // At the handle's position.
    explicit file_cursor(MFILE *handle);
    // Hands the handle the cursor's position, as the steps since it last had
    // it would have left it.
    ~file_cursor();
    file_cursor(const file_cursor &) = delete;
    file_cursor &operator=(const file_cursor &) = delete;

    [[nodiscard]] MFILE *handle() const { return handle_; }

    // mfread(scratch, 1, scratch.size(), handle): the bytes that arrived,
    // fewer at the end of the file. They are viewed where the window holds
    // them, or else in `scratch`, which the handle's read filled; the view is
    // valid until the next step.
    [[nodiscard]] std::span<const unsigned char> read(std::span<unsigned char> scratch) {
        return holds(scratch.size()) ? take(scratch.size()) : read_beyond(scratch);
    }

    // read_u16 in "MM" order: false, with `value` unchanged, when fewer than
    // 2 bytes arrived.
    [[nodiscard]] bool read_u16_be(std::uint16_t &value) {
        if (!holds(2)) return read_u16_be_beyond(value);
        const std::span<const unsigned char> bytes = take(2);
        value = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
        return true;
    }

    // mfseek(handle, offset, whence) for SEEK_SET and SEEK_CUR: 0 when done;
    // a refusal is the handle's own, with its message.
    [[nodiscard]] int seek(std::int32_t offset, int whence) {
        // A target inside the bytes held is one every handle accepts.
        const std::int64_t base =
            whence == SEEK_CUR ? static_cast<std::int64_t>(at_) : -held_.start;
        const std::int64_t target = base + offset; // from the window's first byte
        if ((whence == SEEK_SET || whence == SEEK_CUR) && target >= 0 &&
            static_cast<std::uint64_t>(target) < held_.size) {
            at_ = static_cast<std::size_t>(target);
            pending_ = true;
            return 0;
        }
        return seek_beyond(offset, whence);
    }

    // get_file_offset(handle): the offset, or negative after its message.
    [[nodiscard]] std::int32_t tell() {
        const std::int64_t offset = held_.start + static_cast<std::int64_t>(at_);
        if (windowed() && offset <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(offset);
        return tell_by_handle();
    }

    // read_at_offset(handle, scratch.size(), offset, ...): its result, and
    // in `bytes` the bytes that arrived (viewed as read() views them).
    [[nodiscard]] int read_at(std::int32_t offset, std::span<unsigned char> scratch,
                              std::span<const unsigned char> &bytes);

  private:
    [[nodiscard]] bool windowed() const { return held_.bytes != nullptr; }
    // Whether the window holds `count` bytes from the cursor on; compared
    // with what remains (at_ <= held_.size always), so no sum can wrap and no
    // pointer is formed beyond the window. Without a window held_.size is 0
    // and only an empty step is held, which moves nothing.
    [[nodiscard]] bool holds(std::size_t count) const { return count <= held_.size - at_; }
    // The `count` bytes the window holds from the cursor on (holds(count)),
    // read: the cursor moves past them.
    std::span<const unsigned char> take(std::size_t count) {
        const std::span<const unsigned char> bytes(held_.bytes + at_, count);
        at_ += count;
        pending_ = read_ = true;
        return bytes;
    }
    // holds(count), after the handle has read on into its window once if it
    // can.
    [[nodiscard]] bool reach(std::size_t count);
    // Whether the window holds `count` bytes from window offset `from` (at
    // most held_.size) on, after reading on once if it can.
    [[nodiscard]] bool reach_from(std::size_t from, std::size_t count);
    // The window offset of file offset `target`, when the cursor may move
    // there by itself: the window holds it, or (a stream's) ends there.
    [[nodiscard]] bool can_stand_at(std::int64_t target, std::size_t &at);
    // The steps above where the window does not hold their bytes at once.
    [[nodiscard]] std::span<const unsigned char> read_beyond(std::span<unsigned char> scratch);
    bool read_u16_be_beyond(std::uint16_t &value);
    [[nodiscard]] int seek_beyond(std::int32_t offset, int whence);
    [[nodiscard]] std::int32_t tell_by_handle();
    // The window and the position, from the handle.
    void take_window();
    // The handle to the cursor's position, as the steps since the last hand
    // over would have left it; then the handle may be used.
    void hand_over();

    MFILE *handle_;
    mfile::window held_;   // no bytes: no window (its position is the cursor's at the start)
    std::size_t at_ = 0;   // the cursor, from the window's first byte: at most held_.size
    bool pending_ = false; // the cursor is not yet the handle's position
    bool read_ = false;    // and a read is among the steps since
};

} // namespace vx
