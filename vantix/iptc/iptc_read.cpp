// The datasets of an image file: a JPEG file's Photoshop APP13 block, read
// segment by segment into one blob, its IPTC resources joined; a TIFF file's
// IPTC entry (33723) of IFD0, through the EXIF room's reader.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/alloc.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/exif/exif.hpp"
#include "vantix/fileops/fileops.hpp"
#include "vantix/image/image_file.hpp"
#include "vantix/image/image_types.hpp"
#include "vantix/image/segment_walk.hpp"
#include "vantix/iptc/image_resources.hpp"
#include "vantix/iptc/iptc.hpp"

namespace {

using vx::iptc::photoshop_identifier;

// A block of the library's allocator, released on every way out.
class blob_buffer {
  public:
    explicit blob_buffer(std::uint32_t size)
        : bytes_(static_cast<unsigned char *>(vx::exif_malloc(size, "IB", __LINE__))),
          size_(bytes_ != nullptr ? size : 0) {}
    blob_buffer(const blob_buffer &) = delete;
    blob_buffer &operator=(const blob_buffer &) = delete;
    ~blob_buffer() {
        if (bytes_ != nullptr) vx::exif_mfree(bytes_, "IB");
    }
    [[nodiscard]] unsigned char *data() const { return bytes_; }
    [[nodiscard]] std::span<unsigned char> bytes() const { return {bytes_, size_}; }

  private:
    unsigned char *bytes_;
    std::size_t size_;
};

// The APP13 segments a JPEG file's walk met, up to this many (64 segments
// hold a blob of 4 MiB), each with its place among all the segments, so that
// the segments of one run can be told from those that merely follow.
constexpr std::size_t app13_limit = 64;

struct app13_list {
    std::array<vx::jpeg::segment, app13_limit> segments{};
    std::array<std::uint32_t, app13_limit> ordinal{};
    std::size_t count = 0;
};

// Whether the segment, proven inside the file, opens with "Photoshop 3.0" 0.
int is_photoshop(MFILE *handle, const vx::jpeg::segment &s, bool &photoshop) {
    photoshop = false;
    if (s.payload_size() < photoshop_identifier.size()) return VX_OK;
    std::array<unsigned char, photoshop_identifier.size()> head{};
    std::uint32_t got = 0;
    if (const int read = vx::read_at_offset(
            handle, head.size(), static_cast<std::int32_t>(s.payload_offset()), head.data(), &got))
        return read;
    photoshop =
        std::equal(head.begin(), head.end(), photoshop_identifier.begin(),
                   [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
    return VX_OK;
}

// The first run of consecutive Photoshop APP13 segments: [first, end) of
// `found`; first == end when there is none. Every segment looked at is first
// proven inside the file.
int find_run(MFILE *handle, const app13_list &found, std::uint32_t file_size, std::size_t &first,
             std::size_t &end) {
    first = end = found.count;
    for (std::size_t i = 0; i < found.count; ++i) {
        const vx::jpeg::segment &s = found.segments[i];
        if (std::uint64_t{s.payload_offset()} + s.payload_size() > file_size) break;
        const bool follows = first < found.count && found.ordinal[i] == found.ordinal[i - 1] + 1;
        if (first < found.count && !follows) break;
        bool photoshop = false;
        if (const int looked = is_photoshop(handle, s, photoshop)) return looked;
        if (!photoshop) {
            if (first < found.count) break;
            continue;
        }
        if (first == found.count) first = i;
        end = i + 1;
    }
    return VX_OK;
}

// Reads the payloads of segments [first, end), each without its identifier,
// one after the other into `blob`.
int read_run(MFILE *handle, const app13_list &found, std::size_t first, std::size_t end,
             std::span<unsigned char> blob) {
    std::size_t at = 0;
    for (std::size_t i = first; i < end; ++i) {
        const vx::jpeg::segment &s = found.segments[i];
        const std::uint32_t part = s.payload_size() - photoshop_identifier.size();
        const auto offset =
            static_cast<std::int32_t>(s.payload_offset() + photoshop_identifier.size());
        std::uint32_t got = 0;
        if (part > 0)
            if (const int read = vx::read_at_offset(handle, part, offset, blob.data() + at, &got))
                return read;
        at += part;
    }
    return VX_OK;
}

int read_jpeg(MFILE *handle, vx_iptc **iptc) {
    app13_list found;
    std::uint32_t ordinal = 0;
    const vx::jpeg::walk_end walked =
        vx::jpeg::walk_segments(handle, [&found, &ordinal](const vx::jpeg::segment &s) {
            if (s.marker == vx::jpeg::marker_app13) {
                found.segments[found.count] = s;
                found.ordinal[found.count++] = ordinal;
            }
            ++ordinal;
            return found.count < app13_limit;
        });
    std::uint32_t file_size = 0;
    if (const int sized = vx::size_of(handle, file_size)) return sized;
    std::size_t first = 0, end = 0;
    if (const int looked = find_run(handle, found, file_size, first, end)) return looked;
    if (first == end) {
        switch (walked) {
        case vx::jpeg::walk_end::bad_segment:
            vx::report_error("Error: File is not a valid JPEG file\n");
            return VX_ERR_NOT_JPEG;
        case vx::jpeg::walk_end::read_error:
            return VX_ERR_READ;
        default:
            return VX_ERR_NO_METADATA;
        }
    }
    // At most 64 segments of at most 65,533 bytes each: far below 32 bits.
    std::uint32_t total = 0;
    for (std::size_t i = first; i < end; ++i)
        total += found.segments[i].payload_size() - photoshop_identifier.size();
    if (total == 0) return VX_ERR_NO_METADATA;
    const blob_buffer blob(total);
    if (blob.data() == nullptr) return VX_ERR_NO_MEMORY;
    if (const int read = read_run(handle, found, first, end, blob.bytes())) return read;
    std::size_t resources = 0;
    const std::size_t joined = vx::iptc::join_resources(blob.bytes(), resources);
    if (resources == 0) return VX_ERR_NO_METADATA;
    return vx::vx_iptc_parse(blob.data(), joined, iptc);
}

// A TIFF file's IPTC entry holds the IIM stream itself, stored as
// UNDEFINED, BYTE or LONG (the last by writers that padded it to 4 bytes).
int read_tiff(const char *path, vx_iptc **iptc) {
    vx_exif *exif = nullptr;
    if (const int read = vx::vx_exif_read(path, &exif)) return read;
    const vx_exif_entry *entry = vx::vx_exif_find(exif, VX_IFD_0, 33723);
    const bool usable = entry != nullptr && entry->value != nullptr &&
                        (entry->type == VX_TYPE_UNDEFINED || entry->type == VX_TYPE_BYTE ||
                         entry->type == VX_TYPE_LONG);
    const int parsed =
        usable ? vx::vx_iptc_parse(entry->value, entry->size, iptc) : VX_ERR_NO_METADATA;
    vx::vx_exif_free(exif);
    return parsed;
}

} // namespace

int vx::vx_iptc_read(const char *path, vx_iptc **iptc) {
    if (path == nullptr || iptc == nullptr) return VX_ERR_INVALID_VALUE;
    *iptc = nullptr;
    std::uint16_t type = IFT_UNKNOWN;
    {
        vx::image_file file;
        if (const int opened = file.open(path)) return opened;
        if (file.type() == IFT_JPEG) return read_jpeg(file.handle(), iptc);
        type = file.type();
    }
    // The EXIF room opens the file again, so this handle is closed first.
    if (type == IFT_TIFF) return read_tiff(path, iptc);
    return VX_ERR_NO_METADATA;
}
