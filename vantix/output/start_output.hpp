// What every output file starts with: for a JPEG file, its start-of-image
// marker.
#pragma once

#include <cstdint>

#include <vantix/mfile.h>

namespace vx::output {

// Writes the start of a file of `file_type` into a handle just opened: for
// IFT_JPEG the marker 0xFF 0xD8, handed to the system at once so that a
// destination that takes nothing is told now. VX_OK, or VX_ERR_WRITE with
// the messages of write_u16 or "Error: Can't write to file: %s". Other types
// start empty.
[[nodiscard]] int start_output(MFILE *handle, std::uint16_t file_type);

} // namespace vx::output
