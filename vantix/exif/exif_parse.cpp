// The entries of an EXIF block in memory: the block is walked where it lies,
// then copied once into the record, and every entry's value points into the
// copy. Also the record's allocation and the lookups over its entries.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

#include <vantix/errors.h>

#include "vantix/diag/alloc.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/exif/exif.hpp"
#include "vantix/exif/exif_record.hpp"
#include "vantix/exif/ifd_walk.hpp"
#include "vantix/image/exif_identifier.hpp"

namespace vx::exif {

namespace {

// The entries start at the first multiple of their alignment after the record.
constexpr std::size_t entries_at = (sizeof(vx_exif) + alignof(vx_exif_entry) - 1) /
                                   alignof(vx_exif_entry) * alignof(vx_exif_entry);
// The allocator's sizes are 32-bit and it adds a header of its own.
constexpr std::uint64_t largest_record = UINT32_MAX - 64;

} // namespace

vx_exif *new_record(std::size_t capacity, std::uint64_t data_size) {
    const std::uint64_t entries_size = std::uint64_t{capacity} * sizeof(vx_exif_entry);
    if (capacity > largest_record / sizeof(vx_exif_entry) ||
        data_size > largest_record - entries_at - entries_size) {
        report_error("Error: EXIF data too large to hold (%llu bytes)\n",
                     static_cast<unsigned long long>(data_size));
        return nullptr;
    }
    const auto total = static_cast<std::uint32_t>(entries_at + entries_size + data_size);
    auto *bytes = static_cast<unsigned char *>(exif_malloc(total, "EX", __LINE__));
    if (bytes == nullptr) return nullptr;
    auto *record = new (bytes) vx_exif;
    record->entries = reinterpret_cast<vx_exif_entry *>(bytes + entries_at);
    record->data = bytes + entries_at + entries_size;
    record->data_size = static_cast<std::uint32_t>(data_size);
    return record;
}

void find_thumbnail(vx_exif &record, const unsigned char *tiff, std::uint32_t tiff_size) {
    const vx_exif_entry *start = vx::vx_exif_find(&record, VX_IFD_1, 0x0201);
    const vx_exif_entry *length = vx::vx_exif_find(&record, VX_IFD_1, 0x0202);
    std::uint32_t offset = 0, size = 0;
    if (start == nullptr || length == nullptr || vx::vx_exif_uint(&record, start, 0, &offset) ||
        vx::vx_exif_uint(&record, length, 0, &size))
        return;
    const tiff_view view({tiff, tiff_size}, record.big_endian);
    if (size == 0 || offset < header_size || !view.holds(offset, size)) return;
    record.thumbnail = view.at(offset, size).data();
    record.thumbnail_length = size;
}

namespace {

// The block's IFD tables, where they lie.
class block_tables final : public table_source {
  public:
    explicit block_tables(tiff_view view) : view_(view) {}
    [[nodiscard]] std::uint64_t size() const override { return view_.size(); }
    [[nodiscard]] int fetch(std::uint32_t offset, std::uint32_t count,
                            std::span<const unsigned char> &bytes) override {
        bytes = view_.at(offset, count);
        return VX_OK;
    }

  private:
    tiff_view view_;
};

// The TIFF structure of `block`: after "Exif" 0 0 when it starts so, else
// the whole, which must then start "II" or "MM".
int tiff_part(std::span<const unsigned char> block, std::span<const unsigned char> &tiff) {
    const std::size_t id = identifier.size();
    if (block.size() >= id && std::equal(identifier.begin(), identifier.end(), block.begin())) {
        tiff = block.subspan(id);
        return VX_OK;
    }
    const bool tiff_start =
        block.size() >= 2 && block[0] == block[1] && (block[0] == 'I' || block[0] == 'M');
    if (!tiff_start) {
        report_error("Error: EXIF block starts neither with \"Exif\" 0 0 nor with a TIFF "
                     "header\n");
        return VX_ERR_NO_EXIF_HEADER;
    }
    tiff = block;
    return VX_OK;
}

// The entries of the IFDs found, in kind order, with values pointing into
// `data` (the copy of the structure the walk read).
void fill_entries(vx_exif &record, const ifd_places &places, std::span<const unsigned char> data) {
    std::size_t n = 0;
    for (const unsigned kind : kind_order) {
        record.first[kind] = static_cast<std::uint32_t>(n);
        const ifd_place &place = places[kind];
        for (std::uint32_t i = 0; place.found && i < place.count; ++i) {
            // The walk proved the whole table inside.
            const unsigned char *raw = data.data() + place.offset + 2 + std::size_t{i} * entry_size;
            const entry_value value =
                classify_entry(raw, record.big_endian, data.size(), kind, true);
            if (value.kind == entry_value::refused) continue;
            vx_exif_entry &entry = record.entries[n++];
            entry.ifd = kind;
            entry.tag = load16(raw, record.big_endian);
            entry.type = load16(raw + 2, record.big_endian);
            entry.count = load32(raw + 4, record.big_endian);
            entry.size = value.size;
            entry.value = value.kind == entry_value::in_field    ? raw + 8
                          : value.kind == entry_value::at_offset ? data.data() + value.offset
                                                                 : nullptr;
        }
        record.end[kind] = static_cast<std::uint32_t>(n);
    }
    record.count = n;
}

} // namespace

} // namespace vx::exif

int vx::vx_exif_parse(const void *block, size_t length, vx_exif **exif) {
    using namespace vx::exif;
    if (exif == nullptr || (block == nullptr && length > 0)) return VX_ERR_INVALID_VALUE;
    *exif = nullptr;
    const std::span<const unsigned char> bytes(static_cast<const unsigned char *>(block), length);
    std::span<const unsigned char> tiff;
    tiff_header header;
    if (const int bad = tiff_part(bytes, tiff)) return bad;
    if (const int bad = read_tiff_header(tiff, header)) return bad;
    if (tiff.size() > largest_record) {
        report_error("Error: EXIF data too large to hold (%zu bytes)\n", tiff.size());
        return VX_ERR_EXIF_TOO_LONG;
    }
    const tiff_view view(tiff, header.big_endian);
    block_tables tables(view);
    ifd_places places;
    if (const int walked = find_ifds(tables, header.big_endian, header.ifd0, places)) return walked;

    std::size_t capacity = 0;
    for (const ifd_place &place : places)
        capacity += place.count;
    vx_exif *record = new_record(capacity, tiff.size());
    if (record == nullptr) return VX_ERR_NO_MEMORY;
    record->big_endian = header.big_endian;
    if (!tiff.empty()) std::memcpy(record->data, tiff.data(), tiff.size());
    fill_entries(*record, places, {record->data, tiff.size()});
    find_thumbnail(*record, record->data, record->data_size);
    *exif = record;
    return VX_OK;
}

void vx::vx_exif_free(vx_exif *exif) {
    if (exif == nullptr) return;
    exif->~vx_exif();
    vx::exif_mfree(exif, "EX");
}

size_t vx::vx_exif_count(const vx_exif *exif) {
    return exif == nullptr ? 0 : exif->count;
}

const vx_exif_entry *vx::vx_exif_entry_at(const vx_exif *exif, size_t index) {
    if (exif == nullptr || index >= exif->count) return nullptr;
    return &exif->entries[index];
}

// Only the entries of the IFD asked for are looked at.
const vx_exif_entry *vx::vx_exif_find(const vx_exif *exif, unsigned ifd, uint16_t tag) {
    if (exif == nullptr || ifd >= exif->first.size()) return nullptr;
    for (std::uint32_t i = exif->first[ifd]; i < exif->end[ifd]; ++i)
        if (exif->entries[i].tag == tag) return &exif->entries[i];
    return nullptr;
}

int vx::vx_exif_big_endian(const vx_exif *exif) {
    return exif != nullptr && exif->big_endian ? 1 : 0;
}

uint32_t vx::vx_exif_type_size(uint16_t type) {
    // Indexed by type: BYTE ASCII SHORT LONG RATIONAL SBYTE UNDEFINED SSHORT
    // SLONG SRATIONAL FLOAT DOUBLE IFD.
    static constexpr std::array<std::uint8_t, 14> sizes = {0, 1, 1, 2, 4, 8, 1,
                                                           1, 2, 4, 8, 4, 8, 4};
    if (type == VX_TYPE_UTF8) return 1;
    return type < sizes.size() ? sizes[type] : 0;
}
