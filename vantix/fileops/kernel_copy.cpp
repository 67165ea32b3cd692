// Copying whole passes between two regular files inside the kernel
// (copy_file_range), around the two streams' buffers.
//
// The streams are brought in line with their descriptors by flushing both:
// the destination's pending bytes are written, and the source's read-ahead
// is dropped with a seek of its descriptor back to where the stream stands
// (what fflush does to a stream that reads a file that can seek). Both
// streams are then empty, and stdio learns their descriptors' positions
// again when it next needs them, after the kernel moved them on.
#include "vantix/fileops/kernel_copy.hpp"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "mfile/flush.hpp"
#include "mfile/stream_buffer.hpp"
#include "vantix/fileops/stream_flush.hpp"

namespace vx {

namespace {

// The descriptor under a stream over a regular file, or -1.
int regular_file_descriptor(const MFILE *handle, struct stat &status) {
    if (handle->fp == nullptr) return -1;
    const int fd = fileno(handle->fp);
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return fd;
}

// The bytes the source's file has left from where its stream stands, or -1
// when that can't be told.
off_t left_in_file(MFILE *source, const struct stat &status) {
    const off_t position = ftello(source->fp);
    if (position < 0) return -1;
    return position < status.st_size ? status.st_size - position : 0;
}

// The bytes of a copy that its passes write from the `left` bytes of the
// source's file: all of them when it has them, or when a copy to the end
// writes its last, short pass too; else the passes before the one that comes
// up short.
std::uint32_t written_by_passes(off_t left, std::uint32_t remaining, std::uint32_t pass,
                                bool to_end) {
    if (left >= remaining) return remaining;
    if (to_end) return static_cast<std::uint32_t>(left);
    return static_cast<std::uint32_t>(left - left % pass);
}

} // namespace

kernel_copy copy_passes_in_kernel([[maybe_unused]] MFILE *source,
                                  [[maybe_unused]] MFILE *destination,
                                  [[maybe_unused]] std::uint32_t remaining,
                                  [[maybe_unused]] std::uint32_t pass,
                                  [[maybe_unused]] bool to_end) {
    constexpr kernel_copy nothing{0, false};
#if defined(__linux__)
    if (remaining < pass || source->fp == nullptr || destination->fp == nullptr) return nothing;
    // The passes would read nothing after the end of the file was seen, and
    // the indicators must stay as the passes would leave them.
    if (std::feof(source->fp) || std::ferror(source->fp) || std::ferror(destination->fp))
        return nothing;
    // Flushing would not give pushed-back bytes back to the file.
    if (mfile::may_read_pushed_back_bytes(source->fp)) return nothing;
    struct stat source_status {};
    const int in = regular_file_descriptor(source, source_status);
    if (in < 0) return nothing;
    const off_t left = left_in_file(source, source_status);
    if (left < 0) return nothing;
    const std::uint32_t wanted = written_by_passes(left, remaining, pass, to_end);
    if (wanted < pass) return nothing; // a small copy costs fewer calls through the buffers
    struct stat destination_status {};
    const int out = regular_file_descriptor(destination, destination_status);
    if (out < 0) return nothing;

    // Bytes written before the copy go first; then the source's descriptor is
    // moved back from its read-ahead to where its stream stands.
    if (!flush_written(destination)) return {0, true};
    const int saved = errno;
    if (mfile::flush(*source) != 0) {
        errno = saved;
        return nothing;
    }
    std::uint32_t copied = 0;
    while (copied < wanted) {
        const ssize_t moved = copy_file_range(in, nullptr, out, nullptr, wanted - copied, 0);
        // Refused (EXDEV, ENOSYS, EINVAL, EOPNOTSUPP, EBADF for a destination
        // open for appending, ...), failed, or the file got shorter: the
        // passes go on from here, and meet any failure themselves.
        if (moved <= 0) break;
        copied += static_cast<std::uint32_t>(moved);
    }
    errno = saved;
    return {copied, false};
#else
    return nothing;
#endif
}

} // namespace vx
