// The kinds of blocks a JPEG file's segments hold, told by the marker and the
// identifier that opens the payload:
//
//   APP1  "Exif" 0 0                                 VX_BLOCK_EXIF
//   APP1  "http://ns.adobe.com/xap/1.0/" 0           VX_BLOCK_XMP (the packet)
//   APP1  "http://ns.adobe.com/xmp/extension/" 0     VX_BLOCK_XMP (its extension)
//   APP2  "ICC_PROFILE" 0                            VX_BLOCK_ICC
//   APP13 "Photoshop 3.0" 0                          VX_BLOCK_IPTC
//   COM   (anything)                                 VX_BLOCK_COMMENT
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <vantix/vx_edit.h>

#include "vantix/image/jpeg_segments.hpp"
#include "vantix/image/segment_walk.hpp"

namespace vx::edit {

inline constexpr unsigned all_block_kinds =
    VX_BLOCK_EXIF | VX_BLOCK_IPTC | VX_BLOCK_XMP | VX_BLOCK_COMMENT | VX_BLOCK_ICC;

struct block_identifier {
    std::uint16_t marker;
    std::string_view text; // the zero byte that ends it included
    unsigned kind;
};

inline constexpr std::array<block_identifier, 5> block_identifiers{{
    {jpeg::marker_app1, {"Exif\0\0", 6}, VX_BLOCK_EXIF},
    {jpeg::marker_app1, {"http://ns.adobe.com/xap/1.0/\0", 29}, VX_BLOCK_XMP},
    {jpeg::marker_app1, {"http://ns.adobe.com/xmp/extension/\0", 35}, VX_BLOCK_XMP},
    {jpeg::marker_app2, {"ICC_PROFILE\0", 12}, VX_BLOCK_ICC},
    {jpeg::marker_app13, {"Photoshop 3.0\0", 14}, VX_BLOCK_IPTC},
}};

// The most payload bytes that tell a segment's kind.
inline constexpr std::size_t identifier_room = 35;

// The kinds a segment with this marker may hold.
[[nodiscard]] constexpr unsigned kinds_of_marker(std::uint16_t marker) {
    if (marker == jpeg::marker_com) return VX_BLOCK_COMMENT;
    unsigned kinds = 0;
    for (const block_identifier &id : block_identifiers)
        if (id.marker == marker) kinds |= id.kind;
    return kinds;
}

// Whether the kind of a segment with this marker is told by its payload.
[[nodiscard]] constexpr bool identified_by_payload(std::uint16_t marker) {
    return marker != jpeg::marker_com && kinds_of_marker(marker) != 0;
}

// The kind of a segment with `marker` whose payload starts with `head` (as
// much of the payload as identifier_room, or all of a shorter one): a
// VX_BLOCK_* bit, or 0.
[[nodiscard]] inline unsigned kind_of(std::uint16_t marker, std::span<const unsigned char> head) {
    if (marker == jpeg::marker_com) return VX_BLOCK_COMMENT;
    for (const block_identifier &id : block_identifiers) {
        if (id.marker != marker || head.size() < id.text.size()) continue;
        if (std::equal(id.text.begin(), id.text.end(), head.begin(),
                       [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }))
            return id.kind;
    }
    return 0;
}

} // namespace vx::edit
