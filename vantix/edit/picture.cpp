// Opening a picture for editing, the end of its walks, and the reads of what
// its segments hold.
#include "vantix/edit/picture.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "mfile/mfile.hpp"
#include "mfile/window.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/edit/block_kinds.hpp"
#include "vantix/fileops/fileops.hpp"
#include "vantix/image/image_types.hpp"

namespace vx::edit {

// Either handle may still be null, when open was never called or failed partway, so each is tested
// by itself.
picture::~picture() {
    if (reader_ != nullptr) vx::close_file(reader_);
    if (walker_ != nullptr) vx::close_file(walker_);
}

int picture::open(const char *path) {
    MFILE *handle = nullptr;
    const int opened = vx::open_image_file(path, "rb", &type_, &handle);
    // With VX_ERR_SEEK the handle is handed out all the same: it is closed
    // with the picture.
    walker_ = handle;
    // Returns only after walker_ is set, so that the destructor closes a handle that came with an
    // error.
    if (opened != VX_OK) return opened;
    reader_ = vx::mfopen(path, "rb");
    if (reader_ == nullptr) {
        vx::report_error("Error: Can't open file %s: %s\n", path, std::strerror(errno));
        return VX_ERR_OPEN;
    }
    return VX_OK;
}

int picture::open_jpeg(const char *path) {
    if (const int opened = open(path)) return opened;
    // On a type mismatch both handles stay open until the picture is destroyed.
    return type_ == IFT_JPEG ? VX_OK : VX_ERR_NOT_JPEG;
}

int picture::walk_result(jpeg::walk_end end) {
    switch (end) {
    case jpeg::walk_end::sos:
    case jpeg::walk_end::stopped:
        return VX_OK;
    case jpeg::walk_end::bad_segment:
        vx::report_error("Error: File is not a valid JPEG file\n");
        return VX_ERR_NOT_JPEG;
    case jpeg::walk_end::no_sos:
        vx::report_error("Error: The JPEG file ends before its image data\n");
        return VX_ERR_END_OF_DATA;
    // Adds no message of its own, unlike the two failures above.
    case jpeg::walk_end::read_error:
        break;
    }
    return VX_ERR_READ;
}

int picture::kind_of(const jpeg::segment &s, unsigned wanted, unsigned &kind) {
    kind = 0;
    // A kind outside `wanted` can still come back: an APP1 segment holding XMP passes this test
    // when only EXIF is wanted, so callers must compare the result with the kind they need.
    if ((kinds_of_marker(s.marker) & wanted) == 0) return VX_OK;
    if (!identified_by_payload(s.marker)) {
        kind = edit::kind_of(s.marker, {});
        return VX_OK;
    }
    std::array<unsigned char, identifier_room> scratch{};
    // Capped at the payload's own size, so a 10-byte payload is read as 10 bytes and the next
    // segment's bytes are never compared.
    const std::span<unsigned char> head(scratch.data(),
                                        std::min<std::size_t>(s.payload_size(), scratch.size()));
    if (const int read_result = read(s.payload_offset(), head)) return read_result;
    kind = edit::kind_of(s.marker, head);
    return VX_OK;
}

int picture::read(std::uint32_t offset, std::span<unsigned char> out) {
    // Settled first, because below an empty span from held_at means that the bytes are not in the
    // buffer.
    if (out.empty()) return VX_OK;
    // Where the stream holds the bytes already, no seek is needed.
    const std::span<const unsigned char> held = vx::mfile::held_at(*reader_, offset, out.size());
    if (!held.empty()) {
        std::copy(held.begin(), held.end(), out.begin());
        return VX_OK;
    }
    // The offset is passed on as a signed 32-bit number, in which anything above 2147483647 would
    // turn negative.
    if (offset > static_cast<std::uint32_t>(INT32_MAX)) return VX_ERR_SEEK;
    std::uint32_t got = 0;
    return vx::read_at_offset(reader_, static_cast<std::uint32_t>(out.size()),
                              static_cast<std::int32_t>(offset), out.data(), &got);
}

} // namespace vx::edit
