// The tagged allocator: every heap block of the library carries a 16-byte
// header naming its kind, so a release under the wrong kind is caught.
#include "vantix/diag/alloc.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "vantix/diag/alloc_testing.hpp"
#include "vantix/diag/diag.hpp"

namespace {

// Header layout, byte offsets from the block's start; integers in the
// machine's byte order.
constexpr std::size_t magic_at = 0;     // 'E', 'X'
constexpr std::size_t tag_at = 2;       // first two characters of the tag
constexpr std::size_t size_at = 4;      // u32: requested size + 16
constexpr std::size_t line_at = 8;      // i32: caller's source line
constexpr std::size_t sequence_at = 12; // u32: sequence number
constexpr std::uint32_t header_size = 16;
constexpr std::array<unsigned char, 2> magic = {'E', 'X'};

std::uint32_t blocks_allocated = 0;
std::uint32_t next_sequence_number = 0;
std::uint32_t fail_countdown = 0; // test hook: 0 = disarmed

// The first two characters of a tag; a one-character tag pads with '\0'.
std::array<unsigned char, 2> tag_bytes(const char *tag) {
    const auto first = static_cast<unsigned char>(tag[0]);
    return {first, first ? static_cast<unsigned char>(tag[1]) : static_cast<unsigned char>(0)};
}

template <typename T>
void put(unsigned char *block, std::size_t at, T value) {
    std::memcpy(block + at, &value, sizeof value);
}

bool injected_failure() {
    if (fail_countdown == 0) return false;
    return --fail_countdown == 0;
}

void *no_memory(const char *tag, int32_t line, uint32_t size) {
    // %d as in the message's fixed form: sizes above 2^31 print as negative.
    vx::report_error("Can't allocate memory: Type=%s, Line=%d, Size=%d\n", tag, line,
                     static_cast<int>(size));
    // Callers report the system text after a failed open: every refusal reads
    // as the exhausted heap it stands for, whatever the message left in errno.
    errno = ENOMEM;
    return nullptr;
}

} // namespace

namespace vx::alloc_testing {

void fail_nth_allocation(std::uint32_t n) {
    fail_countdown = n;
}

bool allocation_failure_pending() {
    return fail_countdown != 0;
}

std::uint32_t next_sequence() {
    return next_sequence_number;
}

} // namespace vx::alloc_testing

void *vx::exif_malloc(uint32_t size, const char *tag, int32_t line) {
    if (size == 0) {
        vx::report_error("Attempt to allocate zero bytes: Type=%s, Line=%d, Size=%d\n", tag, line,
                         0);
        return nullptr;
    }
    // The total is recorded in 32 bits: a size that would wrap it around is
    // as impossible to serve as an exhausted heap.
    if (size > std::numeric_limits<uint32_t>::max() - header_size)
        return no_memory(tag, line, size);
    if (injected_failure()) return no_memory(tag, line, size);

    auto *block = static_cast<unsigned char *>(std::malloc(std::size_t{size} + header_size));
    if (!block) return no_memory(tag, line, size);

    std::memcpy(block + magic_at, magic.data(), magic.size());
    const auto tag_chars = tag_bytes(tag);
    std::memcpy(block + tag_at, tag_chars.data(), tag_chars.size());
    put<uint32_t>(block, size_at, size + header_size);
    put<int32_t>(block, line_at, line);
    put<uint32_t>(block, sequence_at, next_sequence_number);
    ++next_sequence_number;
    ++blocks_allocated;
    return block + header_size;
}

void vx::exif_mfree(void *payload, const char *tag) {
    // Callers never hand over no block; doing nothing is the harmless answer.
    if (!payload) return;
    unsigned char *block = static_cast<unsigned char *>(payload) - header_size;
    const auto expected = tag_bytes(tag);
    const bool matches = block[magic_at] == magic[0] && block[magic_at + 1] == magic[1] &&
                         block[tag_at] == expected[0] && block[tag_at + 1] == expected[1];
    if (!matches) {
        vx::report_internal(
            "Interal Error: exif_mfree buffer type incorrect ('%c%c%c%c' != '%s%s')\n", block[0],
            block[1], block[2], block[3], "EX", tag);
        vx::internal_stop();
    }
    std::free(block);
    --blocks_allocated;
}

uint32_t vx::exif_alloc_count() {
    return blocks_allocated;
}
