// The library's own functions behind <vantix/vx_iptc.h>, which documents the
// contract of each.
#pragma once

#include <cstddef>
#include <cstdint>

#include <vantix/vx_iptc.h>

namespace vx {

// Reading a file ends in the same parse as a raw IIM stream, and dataset pointers lead into the
// resulting block, so they die with vx_iptc_free.
[[nodiscard]] int vx_iptc_read(const char *path, vx_iptc **iptc);
[[nodiscard]] int vx_iptc_parse(const void *iim, std::size_t length, vx_iptc **iptc);
void vx_iptc_free(vx_iptc *iptc);
std::size_t vx_iptc_count(const vx_iptc *iptc);
const vx_iptc_dataset *vx_iptc_dataset_at(const vx_iptc *iptc, std::size_t index);
const vx_iptc_dataset *vx_iptc_find(const vx_iptc *iptc, std::uint8_t record, std::uint8_t number);
const char *vx_iptc_dataset_name(std::uint8_t record, std::uint8_t number);
// Refuses a dataset outside this record's own array, even a copy.
[[nodiscard]] int vx_iptc_text(const vx_iptc *iptc, const vx_iptc_dataset *dataset, char *out,
                               std::size_t size);
// A malformed 2:60 time fails the call, leaving `date` untouched.
[[nodiscard]] int vx_iptc_date(const vx_iptc *iptc, exif_date_time *date);

} // namespace vx
