// Whether the block the walk located is an EXIF block: for JPEG the first
// APP1 segment's identifier, compared where the handle holds it or else read
// and the position put back; for MRW the TTW block's length alone, so that an
// MRW handle stays where exif_copy needs it.
#include "vantix/exif/exif_check.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "mfile/mfile.hpp"
#include "mfile/window.hpp"
#include "vantix/fileops/fileops.hpp"
#include "vantix/image/exif_identifier.hpp"

namespace {

using identifier_bytes = std::array<unsigned char, vx::exif::identifier.size()>;

// The first bytes of a payload at `offset` where the handle already holds
// them (the walk has just read past them, as a rule): copied out without a
// call on the handle, which stays where it is. False when it does not hold
// them all.
bool held_payload_start(MFILE *handle, std::int32_t offset, identifier_bytes &head) {
    const std::span<const unsigned char> held = vx::mfile::held_at(*handle, offset, head.size());
    if (held.empty()) return false;
    std::memcpy(head.data(), held.data(), head.size());
    return true;
}

// Reads the first bytes of a payload at `offset`, then moves the handle back
// to where it stood. The way back is a move from the current position: a
// memory file takes its buffer's very end (where a walk may stop) as the
// target of such a move, not of a seek from the start.
int read_payload_start(MFILE *handle, std::int32_t offset, identifier_bytes &head) {
    const std::int32_t here = vx::mftell(handle);
    if (here < 0) return VX_ERR_SEEK;
    std::uint32_t got = 0;
    const int read = vx::read_at_offset(handle, head.size(), offset, head.data(), &got);
    const std::int32_t now = vx::mftell(handle);
    if (now < 0 || vx::mfseek(handle, here - now, SEEK_CUR) != 0) return VX_ERR_SEEK;
    return read;
}

int check_jpeg_app1(MFILE *handle, const block_locations &places) {
    if (places.exif_length < vx::exif::header_length) return VX_ERR_NO_EXIF_HEADER;
    // The payload follows the length field at exif_offset; a seek takes a
    // signed 32-bit offset.
    if (places.exif_offset > INT32_MAX - vx::exif::length_field_size) return VX_ERR_SEEK;
    identifier_bytes head{};
    const auto payload =
        static_cast<std::int32_t>(places.exif_offset + vx::exif::length_field_size);
    if (!held_payload_start(handle, payload, head)) {
        if (const int read = read_payload_start(handle, payload, head)) return read;
    }
    if (head != vx::exif::identifier) return VX_ERR_NO_EXIF_HEADER;
    return places.exif_length > vx::exif::header_length ? VX_OK : VX_ERR_NO_EXIF;
}

} // namespace

int vx::vx_exif_check(MFILE *handle, uint16_t type, const block_locations *places) {
    if (type != IFT_JPEG && type != IFT_MRW) return VX_ERR_NOT_RECOGNISED_EXIF;
    if (places->exif_offset == 0) return VX_ERR_NO_EXIF;
    if (type == IFT_MRW) return places->exif_length > 0 ? VX_OK : VX_ERR_NO_EXIF;
    return check_jpeg_app1(handle, *places);
}
