// Multi-byte integers in either byte order: "MM" (most significant byte
// first) or "II" (least significant byte first). The one place the library
// assembles and lays out such values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vx {

// The first N bytes of `bytes` as an unsigned number; the caller guarantees
// that there are N.
template <std::size_t N>
constexpr std::uint32_t load(std::span<const unsigned char> bytes, bool big_endian) {
    static_assert(N >= 1 && N <= 4);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < N; ++i)
        value = (value << 8) | bytes[big_endian ? i : N - 1 - i];
    return value;
}

template <std::size_t N>
constexpr std::uint32_t load_be(std::span<const unsigned char> bytes) {
    return load<N>(bytes, true);
}

template <std::size_t N>
constexpr std::uint32_t load_le(std::span<const unsigned char> bytes) {
    return load<N>(bytes, false);
}

// `value` laid out in sizeof(T) bytes.
template <typename T>
constexpr std::array<unsigned char, sizeof(T)> store(T value, bool big_endian) {
    std::array<unsigned char, sizeof(T)> bytes{};
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        const std::size_t shift = 8 * (big_endian ? sizeof(T) - 1 - i : i);
        bytes[i] = static_cast<unsigned char>(value >> shift);
    }
    return bytes;
}

} // namespace vx
