// The position fields of a buffer_reader hold signed offsets from the first
// byte (see buffer_reader.h); these helpers are the only code that converts
// between the stored field and the offset.
#pragma once

#include <cstdint>
#include <span>

#include <vantix/buffer_reader.h>

namespace vx {

// Offsets range from -1 (the last byte of an empty buffer) to
// 2 * (2^32 - 1) (a failed skip of the largest count), so they need 64 bits.
static_assert(sizeof(std::intptr_t) >= sizeof(std::int64_t),
              "buffer_reader positions are stored in pointer-sized fields");

inline const unsigned char *encode_position(std::int64_t offset) {
    return reinterpret_cast<const unsigned char *>(static_cast<std::intptr_t>(offset));
}

inline std::int64_t decode_position(const unsigned char *field) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(field));
}

inline std::int64_t position(const buffer_reader &reader) {
    return decode_position(reader.cur);
}

inline void set_position(buffer_reader &reader, std::int64_t offset) {
    reader.cur = encode_position(offset);
}

// Bytes from the position through the last byte; 0 when the position lies
// outside the buffer.
inline std::uint32_t remaining(const buffer_reader &reader) {
    const std::int64_t at = position(reader);
    if (at < 0 || at >= reader.length) return 0;
    return static_cast<std::uint32_t>(reader.length - at);
}

// The bytes from the position on, empty when the position lies outside.
inline std::span<const unsigned char> remaining_bytes(const buffer_reader &reader) {
    const std::uint32_t count = remaining(reader);
    if (count == 0) return {};
    return {reader.start + position(reader), count};
}

} // namespace vx
