// The memory backing of MFILE: stdio-like reads, writes and seeks over a
// caller's buffer. Positions are handled as offsets from base, so no
// computation ever forms an address outside the buffer, and element counts
// are compared with what remains instead of multiplying first.
#include "mfile/backing.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vantix/diag/diag.hpp"

namespace vx::mfile {

namespace {

constexpr int32_t refused = 22; // the error indicator after a refused seek

std::size_t position(const MFILE &h) {
    return static_cast<std::size_t>(h.pos - h.base);
}
std::size_t data_length(const MFILE &h) {
    return static_cast<std::size_t>(h.data_end - h.base);
}
std::size_t room(const MFILE &h) {
    return static_cast<std::size_t>(h.limit - h.base);
}

std::size_t memory_read(void *buffer, std::size_t size, std::size_t count, MFILE &h) {
    h.error = 0;
    if (size == 0 || count == 0) return 0;
    // pos may lie beyond data_end after a seek: nothing there to read.
    if (position(h) >= data_length(h)) return 0;

    const std::size_t available = data_length(h) - position(h);
    std::size_t bytes = 0;
    std::size_t elements = count;
    // The product is only trusted when it neither wraps nor exceeds what
    // remains; the division is left to the short read.
    if (__builtin_mul_overflow(size, count, &bytes) || bytes > available) {
        bytes = available;
        elements = available / size;
    }
    // A short read takes every remaining byte, a trailing partial element
    // included, as a stdio read does; only whole elements are counted.
    std::memcpy(buffer, h.pos, bytes);
    h.pos += bytes;
    return elements;
}

std::size_t memory_write(const void *buffer, std::size_t size, std::size_t count, MFILE &h) {
    h.error = 0;
    if (size == 0 || count == 0) {
        // A zero-sized element can't be stored: the system text reads true.
        if (count != 0) errno = EINVAL;
        return 0;
    }
    const std::size_t left = room(h) - position(h);
    std::size_t bytes = 0;
    std::size_t elements = count;
    if (__builtin_mul_overflow(size, count, &bytes) || bytes > left) {
        // Only whole elements, and never past the end of the buffer; the
        // buffer is full for this write: what a full device reports.
        elements = left / size;
        bytes = elements * size; // at most `left`
        errno = ENOSPC;
        if (elements == 0) return 0;
    }
    std::memcpy(h.pos, buffer, bytes);
    h.pos += bytes;
    if (h.pos > h.data_end) h.data_end = h.pos;
    return elements;
}

int32_t memory_tell(MFILE &h) {
    return static_cast<int32_t>(h.pos - h.base);
}

int refuse(MFILE &h, const char *message, const char *whence, int32_t offset) {
    report_internal(message, whence, static_cast<long>(offset));
    h.error = refused;
    errno = EINVAL;
    return 1;
}

int memory_seek(MFILE &h, int32_t offset, int whence) {
    // Where the offset counts from, and the furthest target allowed: the end
    // of the buffer, except that the end itself is no valid start-relative
    // target.
    const char *name = nullptr;
    int64_t origin = 0;
    int64_t last = static_cast<int64_t>(room(h));
    switch (whence) {
    case SEEK_SET:
        name = "SEEK_SET";
        last = static_cast<int64_t>(h.capacity) - 1;
        break;
    case SEEK_CUR:
        name = "SEEK_CUR";
        origin = static_cast<int64_t>(position(h));
        break;
    case SEEK_END:
        name = "SEEK_END";
        origin = static_cast<int64_t>(data_length(h));
        break;
    default:
        report_internal("Internal Error: Invalid whence past to mfseek(whence=%d)\n", whence);
        h.error = refused;
        errno = EINVAL;
        return 1;
    }
    // 64-bit targets: an offset added to a position never wraps.
    const int64_t target = origin + offset;
    if (target < 0)
        return refuse(h, "Internal Error: Attempt to seek before start of memfile (%s %ld)\n", name,
                      offset);
    if (target > last)
        return refuse(h, "Internal Error: Attempt to seek past end of memfile (%s %ld)\n", name,
                      offset);
    h.pos = h.base + target;
    return 0;
}

int memory_error(MFILE &h) {
    return h.error;
}

// What a memory file is given is in the caller's buffer at once.
int memory_flush(MFILE &) {
    return 0;
}

} // namespace

const backing memory_backing = {memory_read, memory_write, memory_tell,
                                memory_seek, memory_error, memory_flush};

} // namespace vx::mfile
