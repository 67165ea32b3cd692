// Copying bytes from one handle to another in passes of 256 KiB; between two
// regular files the kernel copies the whole passes (kernel_copy.hpp), and a
// pass the source holds in memory already is written straight from there.
#include "vantix/fileops/fileops.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "mfile/window.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/fileops/kernel_copy.hpp"
#include "vantix/fileops/stream_flush.hpp"

namespace {

constexpr uint32_t chunk_size = 262144;
// Copying "to the end" stops after this many bytes in all.
constexpr uint32_t open_ended_limit = 2147483647;

// Whether source and destination are one handle or memory files whose
// buffers share a byte: a write from the source's bytes could then overwrite
// what it is still copying. (A stream's window is the library's own buffer,
// which no memory file's is.)
bool may_share_bytes(const MFILE &source, const MFILE &destination) {
    if (&source == &destination) return true;
    if (source.fp != nullptr || destination.fp != nullptr) return false;
    const auto source_base = reinterpret_cast<std::uintptr_t>(source.base);
    const auto source_limit = reinterpret_cast<std::uintptr_t>(source.limit);
    const auto base = reinterpret_cast<std::uintptr_t>(destination.base);
    const auto limit = reinterpret_cast<std::uintptr_t>(destination.limit);
    return source_base < limit && base < source_limit;
}

// A whole pass of `wanted` bytes that the source holds (its window: a memory
// file's buffer, a stream's buffer with room to read the pass in at once),
// read in place: the source is then where the pass's read would have left it,
// and the bytes are written from there, copied once. Empty when the pass must
// go through the pass buffer: it is not held whole (a short pass must write
// nothing, and only the read tells), or source and destination are one
// handle or share bytes.
std::span<const unsigned char> held_pass(MFILE *source, MFILE *destination, uint32_t wanted) {
    if (may_share_bytes(*source, *destination)) return {};
    return vx::mfile::read_in_place(*source, wanted);
}

} // namespace

int vx::copy_file_data(MFILE *source, MFILE *destination, uint32_t count) {
    const bool to_end = count == 0;
    uint32_t remaining = to_end ? open_ended_limit : count;
    // The passes below go on from where the kernel stopped, as they would
    // have from there.
    const vx::kernel_copy kernel =
        vx::copy_passes_in_kernel(source, destination, remaining, chunk_size, to_end);
    if (kernel.write_failed) return VX_ERR_WRITE;
    remaining -= kernel.copied;
    std::array<unsigned char, chunk_size> chunk; // per call; not cleared, only filled by reads

    while (remaining > 0) {
        const uint32_t wanted = std::min(remaining, chunk_size);
        const std::span<const unsigned char> held = held_pass(source, destination, wanted);
        const unsigned char *bytes = held.empty() ? chunk.data() : held.data();
        // Read errors on the source are not told apart from its end.
        const auto got = held.empty()
                             ? static_cast<uint32_t>(vx::mfread(chunk.data(), 1, wanted, source))
                             : wanted;
        if (got < wanted) {
            if (!to_end) return VX_ERR_END_OF_DATA; // this pass is not written
            // The end of the source ends a copy to the end; a read error must
            // not pass for it, or the copy would be cut short as a success.
            if (vx::mferror(source)) {
                vx::report_error("Error: Can't read file: %s\n", std::strerror(errno));
                return VX_ERR_READ;
            }
            remaining = got; // the last pass, even when empty
        }
        const auto written = static_cast<uint32_t>(vx::mfwrite(bytes, 1, got, destination));
        if (written == 0 && vx::mferror(destination)) {
            vx::report_error("Error: Can't write to file: %s\n", std::strerror(errno));
            return VX_ERR_WRITE;
        }
        if (written < got) {
            vx::report_error("Error: Data truncated in file write\n");
            return VX_ERR_WRITE;
        }
        remaining -= got;
    }
    return vx::flush_written(destination) ? VX_OK : VX_ERR_WRITE;
}
