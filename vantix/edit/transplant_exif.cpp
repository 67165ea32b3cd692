// vx_transplant_exif: the EXIF block of one image file put into a picture.
// The block is read into a buffer on the stack (one segment's payload at
// most), so nothing is allocated for it whatever the source claims.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "vantix/edit/block_kinds.hpp"
#include "vantix/edit/edit.hpp"
#include "vantix/edit/exif_block.hpp"
#include "vantix/edit/picture.hpp"
#include "vantix/edit/put_exif.hpp"
#include "vantix/image/exif_identifier.hpp"
#include "vantix/image/image_blocks.hpp"

namespace vx::edit {

namespace {

using payload_buffer = std::array<unsigned char, max_payload>;

// A JPEG file's EXIF block: the payload of its first APP1 segment that holds
// "Exif" 0 0, wherever it stands before SOS. What comes after it is not
// looked at.
int read_jpeg_exif(picture &p, payload_buffer &buffer, std::span<const unsigned char> &block) {
    bool found = false;
    const int walked = p.walk([&](const jpeg::segment &s) -> int {
        unsigned kind = 0;
        if (const int looked = p.kind_of(s, VX_BLOCK_EXIF, kind)) return looked;
        if (kind != VX_BLOCK_EXIF) return VX_OK;
        // A length value holds 65,535 at most: the payload fits the buffer.
        const std::span<unsigned char> payload(buffer.data(), s.payload_size());
        if (const int read = p.read(s.payload_offset(), payload)) return read;
        block = payload;
        found = true;
        return picture::stop;
    });
    if (walked != VX_OK) return walked;
    return found ? VX_OK : VX_ERR_NO_EXIF;
}

// An MRW file's TTW block with the identifier put in front, as exif_copy
// builds it.
int read_mrw_exif(picture &p, payload_buffer &buffer, std::span<const unsigned char> &block) {
    block_locations places{};
    if (const int located = vx::locate_image_blocks(p.walker(), IFT_MRW, &places)) return located;
    if (places.exif_length == 0) return VX_ERR_NO_EXIF;
    const auto &identifier = vx::exif::identifier;
    if (places.exif_length > buffer.size() - identifier.size()) return VX_ERR_EXIF_TOO_LONG;
    std::copy(identifier.begin(), identifier.end(), buffer.begin());
    const std::span<unsigned char> tiff(buffer.data() + identifier.size(), places.exif_length);
    if (const int read = p.read(places.exif_offset, tiff)) return read;
    block = std::span<const unsigned char>(buffer.data(), identifier.size() + tiff.size());
    return VX_OK;
}

// The EXIF block of the file at `path`. VX_OK, the codes of opening it, the
// walk's codes, VX_ERR_NO_EXIF without an EXIF block, VX_ERR_EXIF_TOO_LONG
// for TTW data that no segment holds, VX_ERR_NOT_RECOGNISED_EXIF for other
// file types.
int read_exif_block(const char *path, payload_buffer &buffer,
                    std::span<const unsigned char> &block) {
    picture p;
    if (const int opened = p.open(path)) return opened;
    switch (p.type()) {
    case IFT_JPEG:
        return read_jpeg_exif(p, buffer, block);
    case IFT_MRW:
        return read_mrw_exif(p, buffer, block);
    default:
        return VX_ERR_NOT_RECOGNISED_EXIF;
    }
}

} // namespace

} // namespace vx::edit

int vx::vx_transplant_exif(const char *exif_source, const char *image, const char *destination,
                           unsigned flags) {
    if (exif_source == nullptr || image == nullptr || destination == nullptr)
        return VX_ERR_INVALID_VALUE;
    edit::payload_buffer buffer;
    std::span<const unsigned char> block;
    if (const int read = edit::read_exif_block(exif_source, buffer, block)) return read;
    if (const int checked = edit::check_exif_block(block)) return checked;
    return edit::put_exif_block(image, block, destination, flags);
}
