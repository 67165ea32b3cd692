// The identifier that opens the payload of an EXIF APP1 segment, and the
// sizes that follow from it.
#pragma once

#include <array>
#include <cstdint>

namespace vx::exif {

// "Exif" and two zero bytes.
inline constexpr std::array<unsigned char, 6> identifier = {'E', 'x', 'i', 'f', 0, 0};

// A JPEG segment's length field, which its length value counts.
inline constexpr std::uint32_t length_field_size = 2;

// The length value of an APP1 segment that holds the identifier and nothing
// more: 2 length bytes + 6 identifier bytes = 8.
inline constexpr std::uint32_t header_length = length_field_size + identifier.size();

} // namespace vx::exif
