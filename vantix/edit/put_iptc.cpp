// vx_put_iptc: the IPTC resource (0x0404) of a picture's Photoshop APP13
// segment replaced, added or removed, the segment's other image resources
// kept byte for byte and in their order, every other byte of the picture
// copied as it was.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <vantix/errors.h>

#include "vantix/diag/diag.hpp"
#include "vantix/edit/block_kinds.hpp"
#include "vantix/edit/edit.hpp"
#include "vantix/edit/edit_output.hpp"
#include "vantix/edit/exif_block.hpp"
#include "vantix/edit/iim_check.hpp"
#include "vantix/edit/picture.hpp"
#include "vantix/edit/picture_writer.hpp"
#include "vantix/iptc/image_resources.hpp"

namespace vx::edit {

namespace {

constexpr std::size_t identifier_size = iptc::photoshop_identifier.size();
// "8BIM" + 2 id + 2 for the empty name padded to even + 4 data size.
constexpr std::size_t resource_header_size = 12;
// The largest length value a segment has.
constexpr std::size_t max_length_value = 0xFFFF;

// The new IPTC resource's bytes in all: header, stream, pad to even.
std::size_t resource_size(std::size_t stream_size) {
    return stream_size == 0 ? 0 : resource_header_size + stream_size + stream_size % 2;
}

std::array<unsigned char, resource_header_size> resource_header(std::size_t stream_size) {
    const auto size = static_cast<std::uint32_t>(stream_size);
    return {'8',
            'B',
            'I',
            'M',
            static_cast<unsigned char>(iptc::iptc_resource_id >> 8),
            static_cast<unsigned char>(iptc::iptc_resource_id & 0xFF),
            0,
            0,
            static_cast<unsigned char>(size >> 24),
            static_cast<unsigned char>(size >> 16),
            static_cast<unsigned char>(size >> 8),
            static_cast<unsigned char>(size)};
}

std::array<unsigned char, 4> app13_header(std::size_t payload_size) {
    const std::size_t length = payload_size + 2;
    return {0xFF, 0xED, static_cast<unsigned char>(length >> 8),
            static_cast<unsigned char>(length & 0xFF)};
}

// What the walk found: the picture's Photoshop APP13 segment, if any, and
// where a new one would go (after the run of APP0 and APP1 segments that
// follows the start marker).
struct iptc_place {
    jpeg::segment app13{};
    std::size_t app13_count = 0;
    std::uint32_t insert_at = after_start_marker;
};

int find_iptc_place(picture &p, iptc_place &place) {
    bool leading = true;
    return p.walk([&](const jpeg::segment &s) -> int {
        if (leading && (s.marker == jpeg::marker_app0 || s.marker == jpeg::marker_app1)) {
            place.insert_at = s.end();
            return VX_OK;
        }
        leading = false;
        unsigned kind = 0;
        if (const int looked = p.kind_of(s, VX_BLOCK_IPTC, kind)) return looked;
        if (kind == VX_BLOCK_IPTC && place.app13_count++ == 0) place.app13 = s;
        return VX_OK;
    });
}

// The resources of the APP13 segment's blob (its payload after the
// identifier), read from the picture.
struct photoshop_blob {
    std::array<unsigned char, max_payload> payload;
    std::span<const unsigned char> blob;
    std::uint32_t blob_offset = 0; // the blob's file offset
    std::size_t iptc_bytes = 0;    // the bytes of its IPTC resources, pads included
    std::size_t other_count = 0;   // resources of other ids
    bool has_iptc = false;

    int read(picture &p, const jpeg::segment &s) {
        const std::span<unsigned char> bytes(payload.data(), s.payload_size());
        if (const int got = p.read(s.payload_offset(), bytes)) return got;
        blob = std::span<const unsigned char>(bytes).subspan(identifier_size);
        blob_offset = s.payload_offset() + static_cast<std::uint32_t>(identifier_size);
        return each_resource([this](const iptc::image_resource &r) {
            if (r.id == iptc::iptc_resource_id) {
                iptc_bytes += r.end - r.start;
                has_iptc = true;
            } else {
                ++other_count;
            }
            return VX_OK;
        });
    }

    // Calls `use(const image_resource &)` for each resource in order; the
    // first code other than VX_OK ends the walk. VX_ERR_IPTC_FORMAT, after
    // its message, for a blob that is not a run of resources to its end.
    template <class Use>
    int each_resource(Use &&use) const {
        std::size_t at = 0;
        iptc::image_resource r{};
        for (;;) {
            switch (iptc::next_resource(blob, at, r)) {
            case iptc::resource_step::end:
                return VX_OK;
            case iptc::resource_step::bad:
                vx::report_error("Error: The picture's Photoshop data is not a run of image "
                                 "resources (at byte %zu of its APP13 segment)\n",
                                 at + identifier_size);
                return VX_ERR_IPTC_FORMAT;
            case iptc::resource_step::found:
                if (const int used = use(r)) return used;
                break;
            }
        }
    }
};

// Writes the APP13 segment anew from the picture's one, with its length
// value `length_value`: its identifier and other resources copied, the
// first IPTC resource replaced by the new one (put first when there is
// none), later IPTC resources left out.
int rewrite_app13(picture_writer &writer, const jpeg::segment &s, const photoshop_blob &photoshop,
                  std::size_t length_value, std::span<const unsigned char> stream) {
    const auto put_resource = [&]() -> int {
        if (stream.empty()) return VX_OK;
        const std::array<unsigned char, 1> pad{0};
        if (const int written = writer.write(resource_header(stream.size()))) return written;
        if (const int written = writer.write(stream)) return written;
        return stream.size() % 2 != 0 ? writer.write(pad) : VX_OK;
    };
    if (const int kept = writer.keep_until(s.offset)) return kept;
    if (const int written = writer.write(app13_header(length_value - 2))) return written;
    writer.skip_to(s.payload_offset());
    if (!photoshop.has_iptc) {
        if (const int kept = writer.keep_until(photoshop.blob_offset)) return kept;
        if (const int put = put_resource()) return put;
    }
    bool first = true;
    return photoshop.each_resource([&](const iptc::image_resource &r) -> int {
        if (r.id != iptc::iptc_resource_id) return VX_OK;
        const auto start = static_cast<std::uint32_t>(photoshop.blob_offset + r.start);
        if (const int kept = writer.keep_until(start)) return kept;
        if (first)
            if (const int put = put_resource()) return put;
        first = false;
        writer.skip_to(static_cast<std::uint32_t>(photoshop.blob_offset + r.end));
        return VX_OK;
    });
}

int report_too_long(std::size_t stream_size) {
    vx::report_error("Error: The IPTC data (%zu bytes) does not fit in one APP13 segment\n",
                     stream_size);
    return VX_ERR_VALUE_TOO_LONG;
}

int put_stream(const char *image, std::span<const unsigned char> stream, const char *destination,
               unsigned flags) {
    picture p;
    if (const int opened = p.open_jpeg(image)) return opened;
    iptc_place place;
    if (const int found = find_iptc_place(p, place)) return found;
    if (place.app13_count > 1) {
        vx::report_error("Error: The picture's Photoshop data spans %zu APP13 segments: not "
                         "rewritten\n",
                         place.app13_count);
        return VX_ERR_EDIT_UNSUPPORTED;
    }

    if (place.app13_count == 0) {
        if (stream.empty()) {
            // Nothing to remove: the picture itself stays as it is.
            if (same_file(image, destination)) return VX_OK;
            return write_output(destination, flags, [&](MFILE *out) -> int {
                return picture_writer(p.reader(), out).keep_rest();
            });
        }
        return write_output(destination, flags, [&](MFILE *out) -> int {
            picture_writer writer(p.reader(), out);
            const std::size_t payload_size = identifier_size + resource_size(stream.size());
            const auto identifier = std::span<const unsigned char>(
                reinterpret_cast<const unsigned char *>(iptc::photoshop_identifier.data()),
                identifier_size);
            const std::array<unsigned char, 4> segment_header = app13_header(payload_size);
            const std::array<unsigned char, resource_header_size> header =
                resource_header(stream.size());
            const std::array<unsigned char, 1> pad{0};
            if (const int kept = writer.keep_until(place.insert_at)) return kept;
            for (const std::span<const unsigned char> part :
                 {std::span<const unsigned char>(segment_header), identifier,
                  std::span<const unsigned char>(header), stream,
                  std::span<const unsigned char>(pad).first(stream.size() % 2)})
                if (const int written = writer.write(part)) return written;
            return writer.keep_rest();
        });
    }

    const jpeg::segment &s = place.app13;
    photoshop_blob photoshop;
    if (const int read = photoshop.read(p, s)) return read;
    const std::size_t payload_size =
        s.payload_size() - photoshop.iptc_bytes + resource_size(stream.size());
    if (payload_size + 2 > max_length_value) return report_too_long(stream.size());
    const bool unchanged = stream.empty() && !photoshop.has_iptc;
    if (unchanged && same_file(image, destination)) return VX_OK;
    return write_output(destination, flags, [&](MFILE *out) -> int {
        picture_writer writer(p.reader(), out);
        if (unchanged) return writer.keep_rest();
        // A segment left with no resource goes altogether.
        if (stream.empty() && photoshop.other_count == 0) {
            if (const int kept = writer.keep_until(s.offset)) return kept;
            writer.skip_to(s.end());
            return writer.keep_rest();
        }
        // The segment's resources after the last IPTC one, then the rest.
        if (const int written = rewrite_app13(writer, s, photoshop, payload_size + 2, stream))
            return written;
        return writer.keep_rest();
    });
}

} // namespace

} // namespace vx::edit

int vx::vx_put_iptc(const char *image, const void *iim, size_t length, const char *destination,
                    unsigned flags) {
    if (image == nullptr || destination == nullptr || (iim == nullptr && length != 0))
        return VX_ERR_INVALID_VALUE;
    const std::span<const unsigned char> stream(static_cast<const unsigned char *>(iim), length);
    if (!stream.empty() && !edit::is_iim_stream(stream)) return VX_ERR_IPTC_FORMAT;
    // The stream alone, in a segment of its own, must fit: 2 length bytes +
    // the identifier + the resource.
    if (length >
        edit::max_length_value - 2 - edit::identifier_size - edit::resource_header_size - 1)
        return edit::report_too_long(length);
    return edit::put_stream(image, stream, destination, flags);
}
