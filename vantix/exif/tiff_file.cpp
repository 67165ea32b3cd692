// The entries of a TIFF file, read from the file piece by piece: the header,
// each IFD's table, each value stored outside its table. The walk runs once
// over tables read into a fixed buffer to find the IFDs and to size the
// record; the record then receives the tables and the values themselves.
#include "vantix/exif/tiff_file.hpp"

#include <array>
#include <cstdint>
#include <span>

#include <vantix/errors.h>

#include "vantix/diag/diag.hpp"
#include "vantix/exif/exif.hpp"
#include "vantix/exif/exif_record.hpp"
#include "vantix/exif/ifd_walk.hpp"
#include "vantix/fileops/fileops.hpp"

namespace vx::exif {

namespace {

// The largest fetch the walk makes: a whole table and its next pointer.
constexpr std::size_t largest_table = std::size_t{max_entries} * entry_size + 4;

// Reads `count` bytes at `offset` (inside the file) into `out`: VX_OK, or
// the read's error (a file that shrank meanwhile comes up short).
int read_into(MFILE *handle, std::uint32_t offset, std::uint32_t count, unsigned char *out) {
    // An empty table may end at the file's very end, where a memory file
    // refuses a seek: nothing to read is no seek.
    if (count == 0) return VX_OK;
    std::uint32_t got = 0;
    return vx::read_at_offset(handle, count, static_cast<std::int32_t>(offset), out, &got);
}

class file_tables final : public table_source {
  public:
    file_tables(MFILE *handle, std::uint32_t size) : handle_(handle), size_(size) {}
    [[nodiscard]] std::uint64_t size() const override { return size_; }
    [[nodiscard]] int fetch(std::uint32_t offset, std::uint32_t count,
                            std::span<const unsigned char> &bytes) override {
        if (count > scratch_.size()) return VX_ERR_INTERNAL;
        if (const int read = read_into(handle_, offset, count, scratch_.data())) return read;
        bytes = {scratch_.data(), count};
        return VX_OK;
    }

  private:
    MFILE *handle_;
    std::uint32_t size_;
    std::array<unsigned char, largest_table> scratch_{};
};

// Whether a value of `size` bytes joins the values so far: while they stay
// within the file's size, so that a record never holds more than the file.
bool within_budget(std::uint64_t &values, std::uint32_t size, std::uint64_t file_size) {
    if (size > file_size - values) return false;
    values += size;
    return true;
}

// What the record needs: room for the entries, the tables and the values.
// A value is counted while the values so far stay within the file's size,
// so the record never holds more than the file does.
struct record_size {
    std::size_t entries = 0;
    std::uint64_t data = 0;
};

int size_record(file_tables &tables, bool big_endian, const ifd_places &places, record_size &size) {
    std::uint64_t values = 0;
    for (const unsigned kind : kind_order) {
        const ifd_place &place = places[kind];
        if (!place.found) continue;
        size.entries += place.count;
        size.data += std::uint64_t{place.count} * entry_size;
        std::span<const unsigned char> table;
        if (const int read = tables.fetch(place.offset + 2, place.count * entry_size, table))
            return read;
        for (std::size_t at = 0; at < table.size(); at += entry_size) {
            const entry_value value =
                classify_entry(table.data() + at, big_endian, tables.size(), kind, false);
            if (value.kind == entry_value::at_offset)
                (void)within_budget(values, value.size, tables.size());
        }
    }
    size.data += values;
    return VX_OK;
}

// Reads the tables and values into the record and makes its entries. The
// values taken are those size_record counted, by the same rule; every write
// is checked against the room left all the same, so a file that changed
// between the two passes can't make one overrun the record.
int fill_record(MFILE *handle, std::uint32_t file_size, const ifd_places &places, vx_exif &record) {
    std::uint64_t used = 0, values = 0;
    std::size_t n = 0;
    for (const unsigned kind : kind_order) {
        record.first[kind] = static_cast<std::uint32_t>(n);
        record.end[kind] = static_cast<std::uint32_t>(n);
        const ifd_place &place = places[kind];
        if (!place.found) continue;
        const std::uint32_t table_size = place.count * entry_size;
        if (table_size > record.data_size - used) return VX_ERR_INTERNAL;
        unsigned char *table = record.data + used;
        if (const int read = read_into(handle, place.offset + 2, table_size, table)) return read;
        used += table_size;
        for (std::uint32_t i = 0; i < place.count; ++i) {
            const unsigned char *raw = table + std::size_t{i} * entry_size;
            const entry_value value = classify_entry(raw, record.big_endian, file_size, kind, true);
            if (value.kind == entry_value::refused) continue;
            const unsigned char *bytes = value.kind == entry_value::in_field ? raw + 8 : nullptr;
            if (value.kind == entry_value::at_offset) {
                if (!within_budget(values, value.size, file_size) ||
                    value.size > record.data_size - used) {
                    report_warning("Warning: EXIF values larger than the file; entry 0x%04X "
                                   "of %s skipped\n",
                                   load16(raw, record.big_endian), ifd_name(kind));
                    continue;
                }
                unsigned char *to = record.data + used;
                if (const int read = read_into(handle, value.offset, value.size, to)) return read;
                used += value.size;
                bytes = to;
            }
            vx_exif_entry &entry = record.entries[n++];
            entry = {kind,
                     load16(raw, record.big_endian),
                     load16(raw + 2, record.big_endian),
                     load32(raw + 4, record.big_endian),
                     bytes,
                     value.size};
        }
        record.end[kind] = static_cast<std::uint32_t>(n);
    }
    record.count = n;
    return VX_OK;
}

} // namespace

int read_tiff_file(MFILE *handle, std::uint32_t file_size, vx_exif **exif) {
    std::array<unsigned char, header_size> head{};
    const std::uint32_t head_size = file_size < header_size ? file_size : header_size;
    if (const int read = read_into(handle, 0, head_size, head.data())) return read;
    tiff_header header;
    if (const int bad = read_tiff_header({head.data(), head_size}, header)) return bad;

    file_tables tables(handle, file_size);
    ifd_places places;
    if (const int walked = find_ifds(tables, header.big_endian, header.ifd0, places)) return walked;
    record_size size;
    if (const int sized = size_record(tables, header.big_endian, places, size)) return sized;

    vx_exif *record = new_record(size.entries, size.data);
    if (record == nullptr) return VX_ERR_NO_MEMORY;
    record->big_endian = header.big_endian;
    if (const int filled = fill_record(handle, file_size, places, *record)) {
        vx::vx_exif_free(record);
        return filled;
    }
    *exif = record;
    return VX_OK;
}

} // namespace vx::exif
