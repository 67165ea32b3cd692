// The datasets of an IIM stream in memory: walked once to count them, then
// the record is allocated for exactly that many, the stream copied into it,
// and walked again to fill it. Also the lookups over the record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

#include <vantix/errors.h>

#include "vantix/diag/alloc.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/iptc/iim_walk.hpp"
#include "vantix/iptc/iptc.hpp"
#include "vantix/iptc/iptc_record.hpp"

namespace {

// The datasets start at the first multiple of their alignment after the record.
constexpr std::size_t datasets_at = (sizeof(vx_iptc) + alignof(vx_iptc_dataset) - 1) /
                                    alignof(vx_iptc_dataset) * alignof(vx_iptc_dataset);
// The allocator's sizes are 32-bit and it adds a header of its own.
constexpr std::uint64_t largest_record = UINT32_MAX - 64;

// A record for `count` datasets and a copy of `stream`, datasets unset;
// nullptr (after a message) when the memory can't be had.
vx_iptc *new_record(std::size_t count, std::span<const unsigned char> stream) {
    // count <= stream.size() / 5, so neither product nor sum can wrap in 64 bits.
    const std::uint64_t total =
        datasets_at + std::uint64_t{count} * sizeof(vx_iptc_dataset) + stream.size();
    if (total > largest_record) {
        vx::report_error("Error: IPTC data too large to hold (%zu bytes)\n", stream.size());
        return nullptr;
    }
    auto *bytes = static_cast<unsigned char *>(
        vx::exif_malloc(static_cast<std::uint32_t>(total), "IP", __LINE__));
    if (bytes == nullptr) return nullptr;
    auto *record = new (bytes) vx_iptc;
    record->datasets = reinterpret_cast<vx_iptc_dataset *>(bytes + datasets_at);
    unsigned char *data = bytes + datasets_at + count * sizeof(vx_iptc_dataset);
    if (!stream.empty()) std::memcpy(data, stream.data(), stream.size());
    record->data = data;
    record->data_size = stream.size();
    return record;
}

// What the walk met that the caller should hear of: VX_OK, or
// VX_ERR_IPTC_FORMAT when the stream holds something but no dataset.
int report_walk(const vx::iptc::iim_walk_result &walked) {
    if (walked.count == 0 && (walked.broken || walked.stray > 0)) {
        vx::report_error("Error: Format of IPTC data invalid: no dataset can be read\n");
        return VX_ERR_IPTC_FORMAT;
    }
    if (walked.broken)
        vx::report_warning("Warning: The IPTC dataset at offset %zu runs past the end of the data "
                           "or has a bad length; the %zu datasets before it are kept\n",
                           walked.broken_offset, walked.count);
    if (walked.stray > 0)
        vx::report_warning("Warning: %zu bytes outside any IPTC dataset skipped\n", walked.stray);
    return VX_OK;
}

} // namespace

int vx::vx_iptc_parse(const void *iim, std::size_t length, vx_iptc **iptc) {
    using namespace vx::iptc;
    if (iptc == nullptr || (iim == nullptr && length > 0)) return VX_ERR_INVALID_VALUE;
    *iptc = nullptr;
    const std::span<const unsigned char> stream(static_cast<const unsigned char *>(iim), length);
    const iim_walk_result walked = walk_iim(stream, [](const iim_dataset &) {});
    if (const int bad = report_walk(walked)) return bad;

    vx_iptc *record = new_record(walked.count, stream);
    if (record == nullptr) return VX_ERR_NO_MEMORY;
    // The second walk reads the copy, so the values point into the record.
    std::size_t n = 0;
    (void)walk_iim({record->data, record->data_size}, [record, &n](const iim_dataset &d) {
        record->datasets[n++] = {d.record, d.number, d.size, record->data + d.value_offset};
    });
    record->count = n;
    *iptc = record;
    return VX_OK;
}

void vx::vx_iptc_free(vx_iptc *iptc) {
    if (iptc == nullptr) return;
    iptc->~vx_iptc();
    vx::exif_mfree(iptc, "IP");
}

std::size_t vx::vx_iptc_count(const vx_iptc *iptc) {
    return iptc == nullptr ? 0 : iptc->count;
}

const vx_iptc_dataset *vx::vx_iptc_dataset_at(const vx_iptc *iptc, std::size_t index) {
    if (iptc == nullptr || index >= iptc->count) return nullptr;
    return &iptc->datasets[index];
}

const vx_iptc_dataset *vx::vx_iptc_find(const vx_iptc *iptc, std::uint8_t record,
                                        std::uint8_t number) {
    for (std::size_t i = 0; i < vx::vx_iptc_count(iptc); ++i)
        if (iptc->datasets[i].record == record && iptc->datasets[i].number == number)
            return &iptc->datasets[i];
    return nullptr;
}
