// The walk over the datasets of an IIM stream, shared by the count that
// sizes the record and the pass that fills it.
//
//   1C 02 19 00 03 "abc" | 1C 02 78 80 04 00 00 01 2C <300 bytes> | 00 00
//   2:25, 3 bytes          2:120, extended length: 4 length bytes   padding
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "vantix/iptc/byte_cursor.hpp"

namespace vx::iptc {

// The tag byte every dataset starts with.
inline constexpr unsigned char dataset_tag = 0x1C;

// One dataset the walk met: where its value lies within the stream.
struct iim_dataset {
    std::uint8_t record, number;
    std::size_t value_offset;
    std::uint32_t size;
};

// How a walk ended.
struct iim_walk_result {
    std::size_t count = 0;         // datasets visited
    std::size_t stray = 0;         // bytes outside any dataset that are not 0 (skipped)
    bool broken = false;           // a dataset that can't be read ended the walk
    std::size_t broken_offset = 0; // where that dataset starts
};

namespace detail {

// The value's size from the 2-byte length field and, in the extended form
// (high bit set: the low 15 bits count the length bytes that follow, 1..4),
// those bytes. False when they are absent or their count is out of range.
[[nodiscard]] inline bool read_value_size(byte_cursor &in, std::uint32_t &size) {
    std::uint16_t length = 0;
    if (!in.u16(length)) return false;
    if ((length & 0x8000) == 0) {
        size = length;
        return true;
    }
    const unsigned length_bytes = length & 0x7FFF;
    if (length_bytes < 1 || length_bytes > 4) return false;
    std::uint32_t value = 0;
    for (unsigned i = 0; i < length_bytes; ++i) {
        std::uint8_t byte = 0;
        if (!in.u8(byte)) return false;
        value = value << 8 | byte;
    }
    size = value;
    return true;
}

} // namespace detail

// Visits every dataset of `stream` in stored order (`visit(const
// iim_dataset &)`). Bytes other than 1C between datasets are stepped over up
// to the next 1C. A dataset whose header or value runs past the end, or
// whose extended length has no or more than 4 length bytes, ends the walk
// (broken). Nothing is printed.
template <class Visit>
iim_walk_result walk_iim(std::span<const unsigned char> stream, Visit &&visit) {
    iim_walk_result result;
    byte_cursor in(stream, 0);
    for (;;) {
        std::uint8_t tag = 0;
        while (in.peek(tag) && tag != dataset_tag) {
            if (tag != 0) ++result.stray;
            (void)in.skip(1);
        }
        if (in.at_end()) return result;
        const std::size_t start = in.position();
        iim_dataset d{};
        std::uint32_t size = 0;
        // 1 tag + 1 record + 1 number + 2 length (+ 1..4 extended length bytes).
        if (!in.skip(1) || !in.u8(d.record) || !in.u8(d.number) ||
            !detail::read_value_size(in, size) || !in.skip(size)) {
            result.broken = true;
            result.broken_offset = start;
            return result;
        }
        d.size = size;
        d.value_offset = in.position() - size;
        visit(static_cast<const iim_dataset &>(d));
        ++result.count;
    }
}

} // namespace vx::iptc
