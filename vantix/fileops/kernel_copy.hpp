// Copying between two regular files inside the kernel, for the whole passes
// of copy_file_data: the bytes then never pass through the library's buffer.
#pragma once

#include <cstdint>

#include <vantix/mfile.h>

namespace vx {

struct kernel_copy {
    // Bytes the kernel copied; both handles stand that far beyond where they
    // stood, with nothing buffered or pending.
    std::uint32_t copied;
    // The destination's pending bytes were refused on their way to the
    // system: "Error: Can't write to file: %s" has been reported.
    bool write_failed;
};

// The first bytes of a copy of `remaining` bytes in passes of `pass` bytes
// (`to_end`: a copy to the end of the source), copied by the kernel when both
// handles are streams over regular files and at least a pass is to be copied:
// the bytes the passes would write from what the source holds, which is all
// of them when it holds them, all it holds for a copy to the end (whose last,
// short pass is written too), and otherwise the whole passes before the one
// that comes up short. The destination's pending bytes are written first and
// the source's read-ahead is given back to its file, so that both
// descriptors stand where their streams do; the streams' end-of-file and
// error indicators are left alone. Copies nothing when the handles don't
// qualify, the source's end-of-file or either error indicator is set, or the
// kernel refuses (another file system, no such call): the caller's own
// passes then copy everything, from where the streams stand.
kernel_copy copy_passes_in_kernel(MFILE *source, MFILE *destination, std::uint32_t remaining,
                                  std::uint32_t pass, bool to_end);

} // namespace vx
