// The record behind the opaque vx_exif: the entries of one EXIF block and the
// bytes their values point into, all in one block of the library's allocator
// (tag "EX"):
//
//   | vx_exif | entries[capacity] | data |
//
// For a block (vx_exif_parse, or a JPEG or MRW file) the data is a copy of
// the TIFF structure and values point into it where they are stored; for a
// TIFF file it holds each IFD's table and the values stored outside it, as
// they were read from the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <vantix/vx_exif.h>

struct vx_exif {
    vx_exif_entry *entries = nullptr;
    std::size_t count = 0;
    // The entries of IFD kind k are entries[first[k] .. end[k]).
    std::array<std::uint32_t, 5> first{}, end{};
    bool big_endian = false;
    unsigned char *data = nullptr;
    std::uint32_t data_size = 0;
    // The IFD1 thumbnail inside the data; nullptr when there is none.
    const unsigned char *thumbnail = nullptr;
    std::uint32_t thumbnail_length = 0;
};

namespace vx::exif {

// A new record with room for `capacity` entries and `data_size` data bytes,
// entries and data uninitialised; nullptr (after the allocator's message)
// when the memory can't be had or the sizes can't be one allocation.
[[nodiscard]] vx_exif *new_record(std::size_t capacity, std::uint64_t data_size);

// The thumbnail that IFD1's JPEGInterchangeFormat (0x0201) and
// JPEGInterchangeFormatLength (0x0202) name, when both are there and it lies
// inside `tiff` past the header: set in the record.
void find_thumbnail(vx_exif &record, const unsigned char *tiff, std::uint32_t tiff_size);

} // namespace vx::exif
