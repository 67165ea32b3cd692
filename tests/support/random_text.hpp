// Bytes that look random, the same for the same seed, so that a stretch
// copied from a wrong offset shows (a counting pattern repeats every 256).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

inline std::string random_text(std::size_t n, std::uint32_t seed = 12345) {
    std::string bytes(n, '\0');
    std::uint32_t x = seed;
    for (auto &c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// The same bytes as a byte vector.
inline std::vector<unsigned char> random_bytes(std::size_t n, std::uint32_t seed = 12345) {
    const std::string text = random_text(n, seed);
    return {text.begin(), text.end()};
}

} // namespace vxtest
