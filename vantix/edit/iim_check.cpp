// The check of an IIM stream before it goes into a picture, through the IPTC
// readers' checked cursor.
#include "vantix/edit/iim_check.hpp"

#include <cstdint>

#include "vantix/iptc/byte_cursor.hpp"

namespace vx::edit {

namespace {

constexpr std::uint8_t dataset_tag = 0x1C;

// Steps over one dataset whose tag the cursor stands on: 1 tag + 1 record +
// 1 number + 2 length (+ 1 to 4 extended length bytes) + the value.
bool skip_dataset(iptc::byte_cursor &in) {
    std::uint8_t record = 0;
    std::uint8_t number = 0;
    std::uint16_t length = 0;
    if (!in.skip(1) || !in.u8(record) || !in.u8(number) || !in.u16(length)) return false;
    std::uint32_t size = length;
    if ((length & 0x8000) != 0) {
        const unsigned length_bytes = length & 0x7FFF;
        if (length_bytes < 1 || length_bytes > 4) return false;
        size = 0;
        for (unsigned i = 0; i < length_bytes; ++i) {
            std::uint8_t byte = 0;
            if (!in.u8(byte)) return false;
            size = size << 8 | byte;
        }
    }
    return in.skip(size);
}

// Whether every byte from the cursor on is 0.
bool only_padding(iptc::byte_cursor &in) {
    std::uint8_t byte = 0;
    while (in.u8(byte))
        if (byte != 0) return false;
    return true;
}

} // namespace

bool is_iim_stream(std::span<const unsigned char> stream) {
    iptc::byte_cursor in(stream, 0);
    std::uint8_t tag = 0;
    if (!in.peek(tag) || tag != dataset_tag) return false;
    while (in.peek(tag)) {
        if (tag != dataset_tag) return only_padding(in);
        if (!skip_dataset(in)) return false;
    }
    return true;
}

} // namespace vx::edit
