// The walks' cursor over a handle's window (see file_cursor.hpp).
#include "vantix/image/file_cursor.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "mfile/window.hpp"
#include "vantix/fileops/fileops.hpp"

namespace vx {

namespace {

// The furthest beyond its window a step asks the handle to read on to (a
// read of up to the 2,048 bytes of an MRW header, a seek past a segment of up
// to 64 KiB): no stream holds more, so anything further is the handle's own.
constexpr std::size_t largest_reach = mfile::stream_window_size;

} // namespace

file_cursor::file_cursor(MFILE *handle) : handle_(handle) {
    take_window();
}

file_cursor::~file_cursor() {
    hand_over();
}

// A memory file may stand beyond its data, outside every window: the cursor
// then starts without one, and its first step is the handle's.
void file_cursor::take_window() {
    mfile::window held;
    const bool inside = mfile::hold(*handle_, 0, held) && held.position >= held.start &&
                        held.position - held.start <= static_cast<std::int64_t>(held.size);
    held_ = inside ? held : mfile::window{};
    at_ = inside ? static_cast<std::size_t>(held.position - held.start) : 0;
    pending_ = read_ = false;
}

void file_cursor::hand_over() {
    if (!pending_) return;
    // Without a window only empty steps were taken: the handle stays.
    if (windowed()) mfile::place(*handle_, held_.start + static_cast<std::int64_t>(at_), read_);
    pending_ = read_ = false;
}

bool file_cursor::reach_from(std::size_t from, std::size_t count) {
    if (count <= held_.size - from) return true;
    if (!windowed() || held_.whole_file || count > largest_reach) return false;
    // Reading on appends to the window: its start and the bytes held stay.
    mfile::window held;
    const auto upto = held_.start + static_cast<std::int64_t>(from + count);
    if (!mfile::hold(*handle_, upto, held)) return false;
    held_.bytes = held.bytes;
    held_.size = held.size;
    return count <= held_.size - from;
}

bool file_cursor::reach(std::size_t count) {
    return reach_from(at_, count);
}

bool file_cursor::can_stand_at(std::int64_t target, std::size_t &at) {
    if (!windowed() || target < held_.start ||
        target - held_.start > static_cast<std::int64_t>(largest_reach))
        return false;
    at = static_cast<std::size_t>(target - held_.start);
    if (at < held_.size) return true;
    // The end of a stream's bytes is where its descriptor stands, which its
    // own seek accepts too; a memory file's own seek decides there.
    return at == held_.size ? !held_.whole_file : reach_from(held_.size, at - held_.size);
}

std::span<const unsigned char> file_cursor::read_beyond(std::span<unsigned char> scratch) {
    const std::size_t count = scratch.size();
    if (reach(count)) return take(count);
    // A memory file's read copies what is left of its data, if anything.
    if (windowed() && held_.whole_file) return take(held_.size - at_);
    hand_over();
    const std::size_t got = vx::mfread(scratch.data(), 1, count, handle_);
    take_window();
    return scratch.first(got);
}

bool file_cursor::read_u16_be_beyond(std::uint16_t &value) {
    std::array<unsigned char, 2> scratch{};
    const std::span<const unsigned char> bytes = read_beyond(scratch);
    if (bytes.size() < scratch.size()) return false;
    value = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    return true;
}

int file_cursor::seek_beyond(std::int32_t offset, int whence) {
    // Where the window can reach is as good; elsewhere the handle's own seek
    // decides, and says why it refuses.
    if (whence == SEEK_SET || whence == SEEK_CUR) {
        const std::int64_t target =
            (whence == SEEK_CUR ? held_.start + static_cast<std::int64_t>(at_) : 0) + offset;
        std::size_t at = 0;
        if (can_stand_at(target, at)) {
            at_ = at;
            pending_ = true;
            return 0;
        }
    }
    hand_over();
    const int result = vx::mfseek(handle_, offset, whence);
    take_window();
    return result;
}

std::int32_t file_cursor::tell_by_handle() {
    hand_over();
    return vx::get_file_offset(handle_);
}

int file_cursor::read_at(std::int32_t offset, std::span<unsigned char> scratch,
                         std::span<const unsigned char> &bytes) {
    const std::size_t count = scratch.size();
    std::size_t at = 0;
    if (count != 0 && can_stand_at(offset, at) && reach_from(at, count)) {
        at_ = at;
        bytes = take(count);
        return VX_OK;
    }
    // The whole step by the handle: a short read comes out as its own.
    hand_over();
    std::uint32_t got = 0;
    const int result = vx::read_at_offset(handle_, static_cast<std::uint32_t>(count), offset,
                                          scratch.data(), &got);
    take_window();
    bytes = scratch.first(got);
    return result;
}

} // namespace vx
