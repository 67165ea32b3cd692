// vx_put_exif: a picture's EXIF APP1 segment replaced by a block of the
// caller's, or the block added where a picture has none, every other byte
// copied as it was.
#include "vantix/edit/put_exif.hpp"

#include <array>
#include <cstdint>

#include <vantix/errors.h>

#include "vantix/edit/block_kinds.hpp"
#include "vantix/edit/edit.hpp"
#include "vantix/edit/edit_output.hpp"
#include "vantix/edit/exif_block.hpp"
#include "vantix/edit/picture.hpp"
#include "vantix/edit/picture_writer.hpp"

namespace vx::edit {

namespace {

// The input bytes [from, to) that the new segment takes the place of: the
// old EXIF segment, or nothing (from == to) where it is added.
struct exif_place {
    std::uint32_t from = after_start_marker;
    std::uint32_t to = after_start_marker;
};

// Finds the first APP1 segment that holds "Exif" 0 0 (after an XMP one too,
// as the readers find it) or, where there is none, the end of the run of
// APP0 segments (JFIF, JFXX) that follows the start marker. The walk goes on
// to SOS either way: a picture that is not whole is refused.
int find_exif_place(picture &p, exif_place &place) {
    bool leading_app0 = true;
    bool found = false;
    const int walked = p.walk([&](const jpeg::segment &s) -> int {
        if (leading_app0 && s.marker == jpeg::marker_app0) {
            place = {s.end(), s.end()};
            return VX_OK;
        }
        leading_app0 = false;
        if (found) return VX_OK;
        unsigned kind = 0;
        if (const int looked = p.kind_of(s, VX_BLOCK_EXIF, kind)) return looked;
        if (kind == VX_BLOCK_EXIF) {
            place = {s.offset, s.end()};
            found = true;
        }
        return VX_OK;
    });
    return walked;
}

// The marker and length value of an APP1 segment with `payload_size` bytes.
std::array<unsigned char, 4> app1_header(std::size_t payload_size) {
    const std::size_t length = payload_size + 2;
    return {0xFF, 0xE1, static_cast<unsigned char>(length >> 8),
            static_cast<unsigned char>(length & 0xFF)};
}

} // namespace

int put_exif_block(const char *image, std::span<const unsigned char> block, const char *destination,
                   unsigned flags) {
    picture p;
    if (const int opened = p.open_jpeg(image)) return opened;
    exif_place place;
    if (const int found = find_exif_place(p, place)) return found;
    return write_output(destination, flags, [&](MFILE *out) -> int {
        picture_writer writer(p.reader(), out);
        const std::array<unsigned char, 4> header = app1_header(block.size());
        if (const int kept = writer.keep_until(place.from)) return kept;
        if (const int written = writer.write(header)) return written;
        if (const int written = writer.write(block)) return written;
        writer.skip_to(place.to);
        return writer.keep_rest();
    });
}

} // namespace vx::edit

int vx::vx_put_exif(const char *image, const void *block, size_t length, const char *destination,
                    unsigned flags) {
    if (image == nullptr || destination == nullptr || (block == nullptr && length != 0))
        return VX_ERR_INVALID_VALUE;
    const std::span<const unsigned char> bytes(static_cast<const unsigned char *>(block), length);
    if (const int checked = edit::check_exif_block(bytes)) return checked;
    return edit::put_exif_block(image, bytes, destination, flags);
}
