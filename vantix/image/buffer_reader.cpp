// Bounded reads and skips over an in-memory copy of file bytes.
#include "vantix/image/buffer_reader.hpp"

#include <cstdint>

#include <vantix/image_types.h>

#include "vantix/diag/diag.hpp"
#include "vantix/fileops/byte_order.hpp"
#include "vantix/image/buffer_position.hpp"

namespace {

// Site numbers that identify the failing operation in the messages.
constexpr int skip_site = 441;
constexpr int get32_site = 459;
constexpr int get16_mm_site = 497;
constexpr int get16_site = 522;

// Real data can hold this value too, so a caller recognises a failed buf_get32 by the rise in
// error_count.
constexpr std::uint32_t get32_sentinel = 0xDEADBEAF;
constexpr std::uint16_t get16_sentinel = 0xDEAD;

// Widened before the subtraction, so an empty buffer gives -1 rather than 4294967295.
std::int64_t last_offset(const buffer_reader &reader) {
    return static_cast<std::int64_t>(reader.length) - 1;
}

// Whether `width` bytes from the position lie inside the buffer.
bool can_read(const buffer_reader &reader, std::uint32_t width) {
    // The sum is taken in 64 bits, so it can't wrap. With length 10, a 4-byte read passes at 6 (6
    // + 4 = 10) and fails at 7.
    const std::int64_t at = vx::position(reader);
    return at >= 0 && at + width <= static_cast<std::int64_t>(reader.length);
}

void report_read_failure(int site) {
    vx::report_error("Error: Attempt to read past end of buffer(%d).\n", site);
}

// The bytes at the position as an unsigned number in the given order. The
// caller has checked the bounds.
template <std::size_t width>
std::uint32_t assemble(const buffer_reader &reader, bool big_endian) {
    return vx::load<width>(vx::remaining_bytes(reader), big_endian);
}

} // namespace

// The reader keeps the data pointer without copying the bytes, so they must outlive it.
// byte_order_mm is not set here, and buf_get32 and buf_get16 choose their byte order by it.
int vx::buf_init(buffer_reader *reader, MFILE *file, const unsigned char *data, uint32_t length,
                 uint32_t base_offset) {
    reader->error_count = 0;
    reader->file = file;
    reader->file_type = IFT_UNKNOWN;
    reader->base_offset = base_offset;
    reader->length = length;
    reader->start = data;
    reader->origin = data;
    reader->cur = vx::encode_position(0);
    reader->last = vx::encode_position(static_cast<std::int64_t>(length) - 1);
    return 0;
}

// With base_offset 100 and the position at 8, the result is 108.
uint32_t vx::buf_offset(const buffer_reader *reader) {
    return reader->base_offset + static_cast<std::uint32_t>(vx::position(*reader));
}

void vx::buf_skip(buffer_reader *reader, uint32_t n) {
    // A skip may end one past the last byte, i.e. at `length`.
    const std::int64_t target = vx::position(*reader) + n;
    if (target <= static_cast<std::int64_t>(reader->length)) {
        vx::set_position(*reader, target);
        return;
    }
    vx::report_error("Error: Attempt to skip past end of buffer(%d,%d), exiting\n",
                     static_cast<int>(n), skip_site);
    // Counted from the last byte, not from the current position: with length 10, a skip of 5 from
    // 8 lands on 9 + 5 = 14. Later 2- and 4-byte reads then fail; error_count is not raised by the
    // skip itself.
    vx::set_position(*reader, last_offset(*reader) + n);
}

uint32_t vx::buf_get32(buffer_reader *reader) {
    if (!can_read(*reader, 4)) {
        report_read_failure(get32_site);
        // Parking on the last byte makes the following reads fail too: with length 10, a failed
        // read at 8 moves to 9, where not even 2 bytes fit.
        vx::set_position(*reader, last_offset(*reader));
        ++reader->error_count;
        return get32_sentinel;
    }
    const std::uint32_t value = assemble<4>(*reader, reader->byte_order_mm != 0);
    vx::set_position(*reader, vx::position(*reader) + 4);
    return value;
}

uint16_t vx::buf_get16(buffer_reader *reader) {
    if (!can_read(*reader, 2)) {
        report_read_failure(get16_site);
        // The position stays where it was, unlike after a failed buf_get32.
        ++reader->error_count;
        return get16_sentinel;
    }
    const auto value = static_cast<std::uint16_t>(assemble<2>(*reader, reader->byte_order_mm != 0));
    vx::set_position(*reader, vx::position(*reader) + 2);
    return value;
}

// Reads big-endian whatever byte_order_mm says. A failed read changes neither the position nor
// error_count.
uint16_t vx::buf_get16_mm(buffer_reader *reader) {
    if (!can_read(*reader, 2)) {
        report_read_failure(get16_mm_site);
        return get16_sentinel;
    }
    const auto value = static_cast<std::uint16_t>(assemble<2>(*reader, true));
    vx::set_position(*reader, vx::position(*reader) + 2);
    return value;
}
