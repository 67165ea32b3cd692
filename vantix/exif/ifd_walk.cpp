// The fixed walk over a TIFF structure's IFDs and the check of each entry's
// value against the structure, shared by the block and the TIFF file readers.
#include "vantix/exif/ifd_walk.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include <vantix/errors.h>

#include "vantix/diag/diag.hpp"
#include "vantix/exif/exif.hpp"

namespace vx::exif {

const char *ifd_name(unsigned kind) {
    // Indexed by kind, so the order must follow enum vx_ifd and not kind_order, which puts IFD1
    // last.
    static constexpr std::array<const char *, ifd_kinds> names = {"IFD0", "IFD1", "the Exif IFD",
                                                                  "the GPS IFD", "the Interop IFD"};
    return kind < names.size() ? names[kind] : "an IFD";
}

int read_tiff_header(std::span<const unsigned char> tiff, tiff_header &header) {
    // The byte order is judged before the length, so a short block with a wrong start is named as
    // such: "ABC" gives VX_ERR_UNKNOWN_BYTE_ORDER, while a lone "II" gives VX_ERR_END_OF_DATA.
    if (tiff.size() >= 2) {
        const bool ii = tiff[0] == 'I' && tiff[1] == 'I';
        const bool mm = tiff[0] == 'M' && tiff[1] == 'M';
        if (!ii && !mm) {
            report_error("Error: EXIF data starts with neither \"II\" nor \"MM\"\n");
            return VX_ERR_UNKNOWN_BYTE_ORDER;
        }
        header.big_endian = mm;
    }
    if (tiff.size() < header_size) {
        report_error("Error: EXIF data too short for its TIFF header (%zu bytes)\n", tiff.size());
        return VX_ERR_END_OF_DATA;
    }
    // Read in the order just found: 2A 00 after "II" and 00 2A after "MM" both give 42.
    if (load16(tiff.data() + 2, header.big_endian) != 42) {
        report_error("Error: EXIF data lacks the number 42 after its byte order\n");
        return VX_ERR_NO_TIFF_TAG;
    }
    // Handed on unchecked; ifd_walk::read tests it against the structure's size.
    header.ifd0 = load32(tiff.data() + 4, header.big_endian);
    return VX_OK;
}

namespace {

// The walk's state: the places so far and the offsets already read.
class ifd_walk {
  public:
    // Source and places are held by reference and must outlive the walk.
    ifd_walk(table_source &source, bool big_endian, ifd_places &places)
        : source_(source), big_endian_(big_endian), places_(places) {}

    // Reads the IFD of `kind` at `offset`, noting the offsets of the IFDs it
    // links to. VX_OK also when it was skipped; an error only for IFD0 or a
    // failed read.
    int read(unsigned kind, std::uint32_t offset) {
        const bool required = kind == VX_IFD_0;
        const char *problem = nullptr;
        // The tests run in this order so that `size - offset` can't wrap. In a structure of 100
        // bytes offset 98 just leaves room for the entry count, and 99 is refused.
        if (offset < header_size)
            problem = "points into the TIFF header";
        else if (offset > source_.size() || source_.size() - offset < 2)
            problem = "lies outside the EXIF data";
        else if (std::find(seen_.begin(), seen_.begin() + seen_count_, offset) !=
                 seen_.begin() + seen_count_)
            problem = "was met before (a loop)";
        if (problem != nullptr) {
            if (required) {
                report_error("Error: EXIF IFD0 at offset %u %s\n", offset, problem);
                return VX_ERR_EXIF_OFFSET;
            }
            report_warning("Warning: EXIF %s at offset %u %s; skipped\n", ifd_name(kind), offset,
                           problem);
            // The kind's place keeps `found` false, and the walk goes on with the other IFDs.
            return VX_OK;
        }
        // Can't overflow: find_ifds reads each kind at most once and there is a slot per kind.
        // Refused offsets are not noted.
        seen_[seen_count_++] = offset;

        std::span<const unsigned char> bytes;
        if (const int fetched = source_.fetch(offset, 2, bytes)) return fetched;
        // Decoded now because the next fetch may invalidate `bytes`.
        const std::uint16_t claimed = load16(bytes.data(), big_endian_);
        // What the structure holds after the count: whole entries, then the
        // next pointer only when they were not cut.
        const std::uint64_t after = source_.size() - offset - 2;
        // With 100 bytes and an IFD at 8, 90 follow the count, room for 7 entries (84 bytes); a
        // claim of 10 is cut to 7.
        const std::uint64_t room = std::min<std::uint64_t>(after / entry_size, max_entries);
        const std::uint32_t count =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(claimed, room));
        if (count < claimed)
            report_warning("Warning: EXIF %s claims %u entries, only %u are read\n", ifd_name(kind),
                           claimed, count);
        places_[kind] = {true, offset, count};

        // After a cut table the next four bytes would be entry data, not a pointer. A table that
        // ends the structure without its pointer is accepted as having no IFD1. For other kinds
        // the pointer isn't even fetched.
        const bool with_next =
            kind == VX_IFD_0 && count == claimed && after - std::uint64_t{count} * entry_size >= 4;
        // Entries and pointer come in one fetch, of at most 1000 x 12 + 4 = 12004 bytes.
        const std::uint32_t table = count * entry_size + (with_next ? 4 : 0);
        if (const int fetched = source_.fetch(offset + 2, table, bytes)) return fetched;
        // Cut to the entries alone, so that note_links steps over whole entries and never takes
        // the next pointer for one.
        note_links(kind, bytes.first(std::size_t{count} * entry_size));
        if (with_next) {
            const std::uint32_t next =
                load32(bytes.data() + std::size_t{count} * entry_size, big_endian_);
            if (next != 0) link(VX_IFD_1, next);
        }
        return VX_OK;
    }

    // The offset the walk found for `kind`, 0 for none.
    [[nodiscard]] std::uint32_t linked(unsigned kind) const { return links_[kind]; }

  private:
    void note_links(unsigned kind, std::span<const unsigned char> entries) {
        // Needs a length that is a multiple of entry_size; the 12-byte reads inside rest on it.
        for (std::size_t at = 0; at < entries.size(); at += entry_size) {
            const unsigned char *entry = entries.data() + at;
            const std::uint16_t tag = load16(entry, big_endian_);
            unsigned target = 0;
            if (kind == VX_IFD_0 && tag == tag_exif_ifd)
                target = VX_IFD_EXIF;
            else if (kind == VX_IFD_0 && tag == tag_gps_ifd)
                target = VX_IFD_GPS;
            else if (kind == VX_IFD_EXIF && tag == tag_interop_ifd)
                target = VX_IFD_INTEROP;
            else
                continue;
            const std::uint16_t type = load16(entry + 2, big_endian_);
            const std::uint32_t count = load32(entry + 4, big_endian_);
            // One LONG or IFD fills the four-byte value field, so the field is the offset itself.
            // Any other shape would make those bytes mean something else.
            if ((type != VX_TYPE_LONG && type != VX_TYPE_IFD) || count != 1) {
                report_warning("Warning: EXIF pointer 0x%04X of %s is not one LONG offset; "
                               "not followed\n",
                               tag, ifd_name(kind));
                // The kind stays unlinked, so a later well-formed pointer to it can still count.
                continue;
            }
            link(target, load32(entry + 8, big_endian_));
        }
    }

    // The first pointer to a kind counts; a later one is an entry like any.
    void link(unsigned kind, std::uint32_t offset) {
        // A flag of its own, because 0 is also a possible stored offset: a first pointer of 0
        // still blocks later ones, and find_ifds then passes over that kind.
        if (!linked_[kind]) {
            linked_[kind] = true;
            links_[kind] = offset;
        }
    }

    table_source &source_;
    bool big_endian_;
    ifd_places &places_;
    // The offsets of IFDs accepted for reading; only the first seen_count_ are meaningful, as the
    // zeros after them are not offsets met.
    std::array<std::uint32_t, ifd_kinds> seen_{};
    std::size_t seen_count_ = 0;
    std::array<std::uint32_t, ifd_kinds> links_{};
    std::array<bool, ifd_kinds> linked_{};
};

} // namespace

int find_ifds(table_source &source, bool big_endian, std::uint32_t ifd0, ifd_places &places) {
    places = ifd_places{};
    ifd_walk walk(source, big_endian, places);
    if (const int first = walk.read(VX_IFD_0, ifd0)) return first;
    // Exif before Interop, whose pointer it holds; the rest in entry order.
    for (const unsigned kind : kind_order) {
        // Already read above; a second read would find its offset in seen_ and fail the whole walk
        // as a loop.
        if (kind == VX_IFD_0) continue;
        // Looked up on each turn and not ahead of the loop, since reading the Exif IFD is what
        // sets the Interop link.
        const std::uint32_t offset = walk.linked(kind);
        if (offset == 0) continue;
        // Only a failed fetch gets here: a misplaced IFD other than IFD0 returns VX_OK.
        if (const int read = walk.read(kind, offset)) return read;
    }
    return VX_OK;
}

entry_value classify_entry(const unsigned char *entry, bool big_endian,
                           std::uint64_t structure_size, unsigned ifd, bool warn) {
    const std::uint16_t tag = load16(entry, big_endian);
    const std::uint16_t type = load16(entry + 2, big_endian);
    const std::uint32_t count = load32(entry + 4, big_endian);
    const std::uint32_t type_size = vx::vx_exif_type_size(type);
    // Without a size per element neither the value's length nor its place can be worked out, so
    // this comes first.
    if (type_size == 0) {
        if (warn)
            report_warning("Warning: EXIF entry 0x%04X of %s has unknown type %u; its value "
                           "is not read\n",
                           tag, ifd_name(ifd), type);
        return {entry_value::unknown_type, 0, 0};
    }
    // In 64 bits, as 0x20000000 elements of 8 bytes make 2^32, which would wrap to 0 and pass for
    // a value held in the entry.
    const std::uint64_t size = std::uint64_t{count} * type_size;
    // Two SHORTs (4 bytes) sit in the entry's last four bytes; three (6 bytes) make those bytes an
    // offset. A count of 0 lands here with size 0.
    if (size <= 4) return {entry_value::in_field, static_cast<std::uint32_t>(size), 0};
    const std::uint32_t offset = load32(entry + 8, big_endian);
    // The offset is compared before it is subtracted, so the difference can't wrap. In 100 bytes a
    // value at 90 may have 10 bytes, ending exactly at the end; 11 are refused.
    const char *problem = nullptr;
    if (size > UINT32_MAX)
        problem = "is too large";
    else if (offset < header_size)
        problem = "points into the TIFF header";
    else if (offset > structure_size || size > structure_size - offset)
        problem = "runs past the EXIF data";
    if (problem == nullptr)
        return {entry_value::at_offset, static_cast<std::uint32_t>(size), offset};
    // `warn` governs the message alone; the classification is the same either way, so a caller
    // that goes over the entries twice can report once.
    if (warn)
        report_warning("Warning: EXIF entry 0x%04X of %s: its value (%u x type %u at offset "
                       "%u) %s; skipped\n",
                       tag, ifd_name(ifd), count, type, offset, problem);
    // The defaults: `refused`, with size and offset 0.
    return {};
}

} // namespace vx::exif
