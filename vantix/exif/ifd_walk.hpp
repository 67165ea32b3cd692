// The walk over a TIFF structure's image file directories, shared by the
// reader of a block in memory and the reader of a TIFF file. The graph is
// fixed, so no input can make it longer or make it loop:
//
//   IFD0 --0x8769--> Exif --0xA005--> Interop
//        --0x8825--> GPS
//        --next----> IFD1 (whose own next pointer is not followed)
//
// Each kind is read at most once, an IFD whose offset was met before is not
// read again, and no IFD holds more than max_entries entries. An IFD is a
// 2-byte entry count, 12 bytes per entry, and a 4-byte offset of the next IFD:
//
//   count | tag type count value-or-offset | ... | next
//     2        2    2    4     4             12n     4
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <vantix/vx_exif.h>

#include "vantix/exif/tiff_view.hpp"

namespace vx::exif {

// "II" or "MM", 42, the offset of IFD0: 2 + 2 + 4 = 8 bytes.
inline constexpr std::uint32_t header_size = 8;
inline constexpr std::uint32_t entry_size = 12;
inline constexpr std::size_t ifd_kinds = 5;
// More entries than any camera writes; an IFD claiming more is cut here.
inline constexpr std::uint32_t max_entries = 1000;

inline constexpr std::uint16_t tag_exif_ifd = 0x8769;
inline constexpr std::uint16_t tag_gps_ifd = 0x8825;
inline constexpr std::uint16_t tag_interop_ifd = 0xA005;

// The kinds in the order their entries are given out.
inline constexpr std::array<unsigned, ifd_kinds> kind_order = {VX_IFD_0, VX_IFD_EXIF, VX_IFD_GPS,
                                                               VX_IFD_INTEROP, VX_IFD_1};

// The IFD's name in messages: "IFD0", "the Exif IFD" ...
[[nodiscard]] const char *ifd_name(unsigned kind);

// The TIFF header at the start of `tiff`: VX_OK with the byte order and the
// offset of IFD0; VX_ERR_END_OF_DATA for fewer than 8 bytes,
// VX_ERR_UNKNOWN_BYTE_ORDER for a start other than "II" or "MM",
// VX_ERR_NO_TIFF_TAG for a number other than 42 after it; each with its
// message.
struct tiff_header {
    bool big_endian = false;
    std::uint32_t ifd0 = 0;
};
[[nodiscard]] int read_tiff_header(std::span<const unsigned char> tiff, tiff_header &header);

// Where the bytes of the IFD tables come from: a block in memory, or a file
// read on demand.
class table_source {
  public:
    virtual ~table_source() = default;
    // The structure's size: no table or value lies beyond it.
    [[nodiscard]] virtual std::uint64_t size() const = 0;
    // The `count` bytes at `offset`, which lie inside size(): VX_OK with
    // them in `bytes` (valid until the next fetch), or the read's error.
    [[nodiscard]] virtual int fetch(std::uint32_t offset, std::uint32_t count,
                                    std::span<const unsigned char> &bytes) = 0;
};

// An IFD the walk read: `count` entries (after any cut) at `offset`.
struct ifd_place {
    bool found = false;
    std::uint32_t offset = 0;
    std::uint32_t count = 0;
};
using ifd_places = std::array<ifd_place, ifd_kinds>; // indexed by enum vx_ifd

// Walks the graph from IFD0 at `ifd0`. VX_OK with the IFDs found;
// VX_ERR_EXIF_OFFSET (with a message) when IFD0 points into the header or its
// count lies outside the structure; a read error of the source. A sub-IFD or
// IFD1 that points into the header, lies outside, or was met before is
// skipped with a warning; an entry count larger than the structure can hold
// (or than max_entries) is cut with a warning, and the next pointer after a
// cut table is not read.
[[nodiscard]] int find_ifds(table_source &source, bool big_endian, std::uint32_t ifd0,
                            ifd_places &places);

// What one entry's value is, from its 12 bytes.
struct entry_value {
    enum kind_t { in_field, at_offset, unknown_type, refused } kind = refused;
    std::uint32_t size = 0;   // count x the type's size (in_field, at_offset)
    std::uint32_t offset = 0; // at_offset: where in the structure
};
// Classifies the entry at `entry` (12 bytes) of an IFD of kind `ifd` in a
// structure of `structure_size` bytes. With `warn`, an unknown type and a
// refused value (count x size above 2^32 - 1, an offset into the header, a
// value running past the structure) each draw a warning.
[[nodiscard]] entry_value classify_entry(const unsigned char *entry, bool big_endian,
                                         std::uint64_t structure_size, unsigned ifd, bool warn);

} // namespace vx::exif
