// Writes an edited picture: the input's own bytes, copied region by region
// with the library's copy (the kernel's where it can), and between two
// regions what the edit puts in. The output already holds its start marker
// (vx_output_open writes it), so the input is taken up after its own.
//
//   input   FF D8 | APP0 | APP1 (old EXIF) | DQT ... SOS ... EOI
//   calls          keep_until(APP1) write(new APP1) skip_to(end of APP1) keep_rest()
//   output  FF D8 | APP0 | APP1 (new EXIF) | DQT ... SOS ... EOI
#pragma once

#include <cstdint>
#include <span>

#include <vantix/mfile.h>

namespace vx::edit {

// The offset just past the input's start marker, where the copying starts.
inline constexpr std::uint32_t after_start_marker = 2;

class picture_writer {
  public:
    // `source` reads the input; `destination` is the output's handle.
    picture_writer(MFILE *source, MFILE *destination)
        : source_(source), destination_(destination) {}

    // Copies the input from where the copying stands up to `offset` (nothing
    // when it stands there already, or beyond). VX_OK, or copy_region's codes.
    [[nodiscard]] int keep_until(std::uint32_t offset);
    // Leaves out the input's bytes up to `offset`: the copying goes on from
    // there.
    void skip_to(std::uint32_t offset) { kept_from_ = offset; }
    // Copies the rest of the input: the scan data, EOI and whatever follows.
    [[nodiscard]] int keep_rest();
    // Writes `bytes` (nothing for none). VX_OK, or VX_ERR_WRITE after "Error:
    // Can't write to file: %s" (nothing written) or "Error: Data truncated
    // in file write" (some of it).
    [[nodiscard]] int write(std::span<const unsigned char> bytes);

  private:
    MFILE *source_;
    MFILE *destination_;
    std::uint32_t kept_from_ = after_start_marker;
};

} // namespace vx::edit
