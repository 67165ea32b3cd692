// The check of an EXIF block before it goes into a picture.
#include "vantix/edit/exif_block.hpp"

#include <algorithm>
#include <cstdint>

#include <vantix/errors.h>

#include "vantix/image/exif_identifier.hpp"

namespace vx::edit {

namespace {

// 6 identifier bytes + 2 byte order + 2 magic + 4 IFD0 offset.
constexpr std::size_t header_size = 14;
// The TIFF header's own size, which IFD0 can't start inside; and the entry
// count that opens an IFD.
constexpr std::uint32_t tiff_header_size = 8;
constexpr std::uint32_t entry_count_size = 2;

std::uint32_t load16(std::span<const unsigned char, 2> p, bool big_endian) {
    return big_endian ? std::uint32_t{p[0]} << 8 | p[1] : std::uint32_t{p[1]} << 8 | p[0];
}

std::uint32_t load32(std::span<const unsigned char, 4> p, bool big_endian) {
    const std::uint32_t high = load16(p.first<2>(), big_endian);
    const std::uint32_t low = load16(p.last<2>(), big_endian);
    return big_endian ? high << 16 | low : low << 16 | high;
}

} // namespace

int check_exif_block(std::span<const unsigned char> block) {
    if (block.size() > max_payload) return VX_ERR_EXIF_TOO_LONG;
    const auto &identifier = vx::exif::identifier;
    if (block.size() < identifier.size() ||
        !std::equal(identifier.begin(), identifier.end(), block.begin()))
        return VX_ERR_NO_EXIF_HEADER;
    if (block.size() < header_size) return VX_ERR_END_OF_DATA;
    const std::span<const unsigned char> tiff = block.subspan(identifier.size());
    const bool big_endian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big_endian && !(tiff[0] == 'I' && tiff[1] == 'I')) return VX_ERR_UNKNOWN_BYTE_ORDER;
    if (load16(tiff.subspan<2, 2>(), big_endian) != 42) return VX_ERR_NO_TIFF_TAG;
    const std::uint32_t ifd0 = load32(tiff.subspan<4, 4>(), big_endian);
    // tiff.size() >= 8 here, so the subtraction can't wrap.
    if (ifd0 < tiff_header_size || ifd0 > tiff.size() - entry_count_size) return VX_ERR_EXIF_OFFSET;
    return VX_OK;
}

} // namespace vx::edit
