// The Photoshop image resources of an APP13 block: the walk over the
// resources of a blob, one step per resource.
//
//   "8BIM" | 04 04 | 00 00        | 00 00 00 0B | <11 bytes> 00 | "8BIM" ...
//   sig      id      empty name,    data size     data, pad
//                    padded to 2
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vx::iptc {

// The identifier that opens the payload of every APP13 segment holding image
// resources; the blob follows it.
inline constexpr std::string_view photoshop_identifier{"Photoshop 3.0\0", 14};
// The resource whose data is an IIM stream (the IPTC datasets).
inline constexpr std::uint16_t iptc_resource_id = 0x0404;

// One image resource of a blob (the bytes after "Photoshop 3.0\0", all APP13
// payloads of a run joined): "8BIM" (also "AgHg", "DCSR", "PHUT"), a 2-byte
// big-endian id, a Pascal name padded so that 1 + its length is even, a
// 4-byte big-endian data size, the data, padded to even (the pad not counted
// in the size; a last resource may lack it).
struct image_resource {
    std::uint16_t id;
    std::size_t start;       // offset of the signature within the blob
    std::size_t data_offset; // offset of the data within the blob
    std::uint32_t data_size; // as stored
    std::size_t end;         // offset just past the data and its pad (or the blob's end when the
                             // last resource lacks its pad)
};

enum class resource_step {
    found, // `out` describes the resource, `at` is its end
    end,   // no bytes left at `at`
    bad    // a resource that does not fit, or a wrong signature; `at` unchanged
};

// Reads the resource at `at` (an offset within `blob`) and moves `at` to its
// end. Every size is proven inside the blob before it is used; `out` is set
// only when a resource is found. An `at` beyond the blob is bad.
[[nodiscard]] resource_step next_resource(std::span<const unsigned char> blob, std::size_t &at,
                                          image_resource &out);

// Moves the data of every resource of `blob` whose id is `id` to the front
// of the blob, one after the other in stored order, and returns their joined
// size; `found` counts them. The bytes after the joined size are left as
// they are. A resource that does not fit ends the walk with a warning
// naming its offset; those before it are kept.
[[nodiscard]] std::size_t join_resources(std::span<unsigned char> blob, std::size_t &found,
                                         std::uint16_t id = iptc_resource_id);

} // namespace vx::iptc
