// The entries of a TIFF file, whose whole file is the TIFF structure.
#pragma once

#include <cstdint>

#include <vantix/mfile.h>
#include <vantix/vx_exif.h>

namespace vx::exif {

// Reads the entries of the TIFF structure in the file `handle` (of
// `file_size` bytes), IFD0 at the header's offset. Reads the header, each
// IFD's table and each value stored outside its table, nothing else: the
// record holds the tables and those values (no thumbnail). The walk's
// results and warnings are those of vx_exif_parse; also VX_ERR_READ,
// VX_ERR_SEEK and VX_ERR_END_OF_DATA from the reads.
[[nodiscard]] int read_tiff_file(MFILE *handle, std::uint32_t file_size, vx_exif **exif);

} // namespace vx::exif
