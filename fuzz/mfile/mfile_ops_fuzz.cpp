// Drives memory files with a sequence of handle, descriptor and checked
// operations decoded from the input, and checks after every step that the
// handle still describes a position and data inside its buffer, that every
// result lies in its documented range, and that no transfer stores more
// than the count it was given. Buffers are sized exactly, so any access
// outside them is caught; no heap block or descriptor may be left behind.
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/mfile.h>
#include <vantix/settings.h>

#include "fuzz/support/fuzz_checks.hpp"

namespace {

// Reads little-endian integers from the input; zeros once it runs out.
class input {
  public:
    input(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint64_t take(std::size_t bytes) {
        uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const uint64_t byte = at_ < size_ ? data_[at_] : 0;
            ++at_;
            value |= byte << (8 * i);
        }
        return value;
    }
    uint8_t u8() { return static_cast<uint8_t>(take(1)); }
    uint16_t u16() { return static_cast<uint16_t>(take(2)); }
    int32_t i32() { return static_cast<int32_t>(static_cast<uint32_t>(take(4))); }

  private:
    const uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

using vxfuzz::check;
using vxfuzz::check_sound;
using vxfuzz::one_of;

// Fills the caller's buffer from `from` on with a mark, and checks after a
// transfer into it that the mark is still there: nothing was stored past
// the count the transfer was given.
struct past_count_guard {
    std::vector<unsigned char> &buffer;
    std::size_t from;
    past_count_guard(std::vector<unsigned char> &b, std::size_t f) : buffer(b), from(f) {
        for (std::size_t i = from; i < buffer.size(); ++i)
            buffer[i] = 0xEE;
    }
    ~past_count_guard() {
        for (std::size_t i = from; i < buffer.size(); ++i)
            check(buffer[i] == 0xEE);
    }
};

// An element size: mostly small, sometimes huge so that size * count wraps.
std::size_t element_size(input &in) {
    const uint8_t pick = in.u8();
    if (pick == 0xFF) return SIZE_MAX / 2 + 1;
    if (pick == 0xFE) return SIZE_MAX;
    return pick % 9;
}

std::size_t element_count(input &in) {
    const uint16_t pick = in.u16();
    return pick == 0xFFFF ? SIZE_MAX : pick % 300;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    global_options.quiet = 1;
    input in(data, size);
    const uint32_t live = exif_alloc_count();

    const int32_t capacity = 1 + in.u16() % 512;
    const int32_t length = in.u16() % (capacity + 1);
    std::vector<unsigned char> memory(static_cast<std::size_t>(capacity), 0xA5);
    std::vector<unsigned char> other(static_cast<std::size_t>(capacity), 0x5A);
    // Large enough for any transfer: nothing moves more than one capacity.
    std::vector<unsigned char> scratch(static_cast<std::size_t>(capacity), 0x3C);

    MFILE *handle = mfopen_memfile(memory.data(), capacity, length);
    MFILE *second = mfopen_memfile(other.data(), capacity, capacity / 2);
    check(handle != nullptr && second != nullptr);
    std::set<int> fds;

    for (int step = 0; step < 200 && !in.done(); ++step) {
        MFILE *target = in.u8() & 1 ? second : handle;
        uint16_t v16 = 0;
        uint32_t v32 = 0;
        switch (in.u8() % 16) {
        case 0: {
            const std::size_t s = element_size(in);
            const std::size_t n = element_count(in);
            const std::size_t before =
                target->data_end > target->pos
                    ? static_cast<std::size_t>(target->data_end - target->pos)
                    : 0;
            const std::size_t got = mfread(scratch.data(), s, n, target);
            check(got <= n && (s == 0 || got <= before / s));
            break;
        }
        case 1: {
            const std::size_t s = element_size(in);
            const std::size_t n = element_count(in);
            const std::size_t room = static_cast<std::size_t>(target->limit - target->pos);
            const std::size_t put = mfwrite(scratch.data(), s, n, target);
            check(put <= n && (s == 0 || put <= room / s));
            break;
        }
        case 2: {
            const int32_t offset = in.i32();
            check(one_of(mfseek(target, offset, static_cast<int>(in.u8() % 5) - 1), {0, 1}));
            break;
        }
        case 3: {
            const int32_t offset = static_cast<int16_t>(in.u16());
            check(one_of(mfseek(target, offset, in.u8() % 3), {0, 1}));
            break;
        }
        case 4:
            check(mftell(target) >= 0 && mferror(target) >= 0);
            break;
        case 5: {
            uint32_t got = 0;
            const uint32_t count = in.u16() % (capacity + 1);
            const past_count_guard guard(scratch, count);
            const int result =
                read_at_offset(target, count, static_cast<int16_t>(in.u16()), scratch.data(), &got);
            check(one_of(result, {VX_OK, VX_ERR_END_OF_DATA, VX_ERR_SEEK, VX_ERR_READ}) &&
                  got <= count);
            // Success reads them all; a failure (a refused seek even for a
            // count of 0) reads fewer.
            check(result == VX_OK ? got == count : got < count || count == 0);
            break;
        }
        case 6: {
            const uint32_t count = in.u16() % (capacity + 1);
            check(one_of(write_at_offset(target, "fuzz", scratch.data(), count,
                                         static_cast<int16_t>(in.u16())),
                         {VX_OK, VX_ERR_SEEK, VX_ERR_WRITE}));
            break;
        }
        case 7:
            check(one_of(read_u16(target, &v16, in.u8()), {VX_OK, VX_ERR_END_OF_DATA}));
            check(one_of(read_u32(target, &v32, in.u8()), {VX_OK, VX_ERR_END_OF_DATA}));
            break;
        case 8:
            check(one_of(write_u16(target, in.u16(), in.u8()), {VX_OK, VX_ERR_WRITE}));
            check(one_of(write_u32(target, static_cast<uint32_t>(in.i32()), in.u8()),
                         {VX_OK, VX_ERR_WRITE}));
            break;
        case 9: {
            const int32_t offset = static_cast<int16_t>(in.u16());
            const uint8_t order = in.u8();
            check(one_of(read_u16_at(target, offset, order, &v16), {VX_OK, VX_ERR_SEEK}));
            check(one_of(read_u32_at(target, offset, order, &v32), {VX_OK, VX_ERR_SEEK}));
            check(one_of(write_u16_at(target, offset, order, v16), {VX_OK, VX_ERR_SEEK}));
            check(one_of(write_u32_at(target, offset, order, v32), {VX_OK, VX_ERR_SEEK}));
            break;
        }
        case 10: {
            MFILE *to = target == handle ? second : handle;
            const uint32_t count = in.u16() % 1024;
            const auto end_before = to->data_end;
            const int result = copy_file_data(target, to, count);
            check(one_of(result, {VX_OK, VX_ERR_END_OF_DATA, VX_ERR_WRITE}));
            // A short source writes nothing of its (only) pass.
            if (result == VX_ERR_END_OF_DATA) check(to->data_end == end_before);
            break;
        }
        case 11: {
            const int32_t offset = get_file_offset(target);
            check(offset >= 0 && offset <= target->capacity);
            check(one_of(seek_to_first_mark(target, 2), {VX_OK, VX_ERR_SEEK}));
            break;
        }
        case 12: {
            const int fd = mopen_memfile(scratch.data(), capacity, in.u16() % (capacity + 1));
            if (fd >= 0) fds.insert(fd);
            break;
        }
        case 13: {
            const int fd = static_cast<int>(in.u8() % 8) - 1;
            std::array<unsigned char, 64> bytes{};
            const int read_count = in.u8() % 65;
            const int got = mread(fd, bytes.data(), static_cast<uint32_t>(read_count));
            check(got >= -1 && got <= read_count);
            const int write_count = in.u8() % 65;
            const int put = mwrite(fd, bytes.data(), static_cast<uint32_t>(write_count));
            check(put >= -1 && put <= write_count);
            const int32_t at = mseek(fd, static_cast<int16_t>(in.u16()), in.u8() % 4);
            check(at >= -1 && at <= capacity);
            const int32_t told = mtell(fd);
            check(told >= -1 && told <= capacity);
            break;
        }
        case 14: {
            const int fd = static_cast<int>(in.u8() % 8) - 1;
            mclose(fd);
            fds.erase(fd);
            break;
        }
        default:
            check(one_of(copy_file_data(target, target == handle ? second : handle, 0),
                         {VX_OK, VX_ERR_WRITE}));
            break;
        }
        check_sound(handle);
        check_sound(second);
    }

    for (const int fd : fds)
        mclose(fd);
    mfclose(handle);
    mfclose(second);
    check(exif_alloc_count() == live && mfindfd() == 0);
    return 0;
}
