// The MFILE handle layer: opening and closing handles, and the one place
// that chooses the backing of a handle for every operation.
#include "mfile/mfile.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "mfile/backing.hpp"
#include "mfile/flush.hpp"
#include "mfile/stream_buffer.hpp"
#include "mfile/window.hpp"
#include "vantix/diag/alloc.hpp"
#include "vantix/diag/diag.hpp"

namespace {

constexpr const char *handle_tag = "FH";

const vx::mfile::backing &backing_of(const MFILE *handle) {
    return handle->fp ? vx::mfile::stream_backing : vx::mfile::memory_backing;
}

// A cleared handle, or NULL after the allocator's and our own message.
MFILE *new_handle() {
    auto *handle = static_cast<MFILE *>(vx::exif_malloc(sizeof(MFILE), handle_tag, __LINE__));
    if (!handle) {
        vx::report_error("Error: Can't allocate MFILE handle\n");
        return nullptr;
    }
    *handle = MFILE{};
    return handle;
}

// Releases a handle without disturbing the error number a caller may still
// want to report.
void release_handle(MFILE *handle) {
    const int saved = errno;
    vx::exif_mfree(handle, handle_tag);
    errno = saved;
}

} // namespace

MFILE *vx::mfopen_memfile(void *buffer, int32_t capacity, int32_t length) {
    if (!buffer || capacity < 1 || length < 0 || length > capacity) {
        // The address is printed as its low 32 bits, the width of the
        // message's field.
        vx::report_internal("Internal Error: Invalid params passed to mfopen_memfile(0%x,%d, %d)\n",
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(buffer)),
                            capacity, length);
        return nullptr;
    }
    MFILE *handle = new_handle();
    if (!handle) return nullptr;
    auto *base = static_cast<unsigned char *>(buffer);
    handle->capacity = capacity;
    handle->base = base;
    handle->pos = base;
    handle->data_end = base + length;
    handle->limit = base + capacity;
    return handle;
}

MFILE *vx::mfopen(const char *path, const char *mode) {
    MFILE *handle = new_handle();
    if (!handle) return nullptr;
    handle->fp = std::fopen(path, mode);
    if (!handle->fp) {
        release_handle(handle); // errno of the failed open stays for the caller
        return nullptr;
    }
    vx::mfile::attach_read_window(*handle, mode);
    return handle;
}

MFILE *vx::mfopen_stdin() {
    MFILE *handle = new_handle();
    if (handle) handle->fp = stdin;
    return handle;
}

int vx::mfclose(MFILE *handle) {
    int result = 0;
    if (handle->fp && handle->fp != stdin) result = std::fclose(handle->fp);
    vx::mfile::release_read_window(*handle);
    release_handle(handle);
    return result;
}

size_t vx::mfread(void *buffer, size_t size, size_t count, MFILE *handle) {
    return backing_of(handle).read(buffer, size, count, *handle);
}

size_t vx::mfwrite(const void *buffer, size_t size, size_t count, MFILE *handle) {
    return backing_of(handle).write(buffer, size, count, *handle);
}

int32_t vx::mftell(MFILE *handle) {
    return backing_of(handle).tell(*handle);
}

int vx::mfseek(MFILE *handle, int32_t offset, int whence) {
    return backing_of(handle).seek(*handle, offset, whence);
}

int vx::mferror(MFILE *handle) {
    return backing_of(handle).error(*handle);
}

int vx::mfile::flush(MFILE &handle) {
    return backing_of(&handle).flush(handle);
}

bool vx::mfile::hold(MFILE &handle, std::int64_t upto, window &held) {
    return backing_of(&handle).hold(handle, upto, held);
}

void vx::mfile::place(MFILE &handle, std::int64_t offset, bool read) {
    backing_of(&handle).place(handle, offset, read);
}

namespace {

// The `count` bytes at file offset `from` in the window `held` that the
// handle gave, after reading on into it once when they lie beyond its end;
// empty when it can't hold them all.
[[gnu::always_inline]] inline std::span<const unsigned char>
bytes_in(MFILE &handle, vx::mfile::window &held, std::int64_t from, std::size_t count) {
    // Far more than a copy's pass; a count below it keeps the sums below
    // from wrapping, and a larger one is left to the caller's own reads.
    constexpr std::size_t largest = std::size_t{1} << 30;
    if (count == 0 || count > largest || from < held.start) return {};
    // What lies beyond the bytes held, as a count that can't wrap.
    const auto end = held.start + static_cast<std::int64_t>(held.size);
    if (from > end || count > static_cast<std::uint64_t>(end - from)) {
        if (held.whole_file) return {};
        const std::int64_t upto = from + static_cast<std::int64_t>(count);
        if (!vx::mfile::hold(handle, upto, held) ||
            upto > held.start + static_cast<std::int64_t>(held.size))
            return {};
    }
    return {held.bytes + (from - held.start), count};
}

} // namespace

std::span<const unsigned char> vx::mfile::held_at(MFILE &handle, std::int64_t offset,
                                                  std::size_t count) {
    window held;
    if (!hold(handle, 0, held)) return {};
    return bytes_in(handle, held, offset, count);
}

std::span<const unsigned char> vx::mfile::read_in_place(MFILE &handle, std::size_t count) {
    window held;
    if (!hold(handle, 0, held)) return {};
    const std::int64_t from = held.position;
    const std::span<const unsigned char> bytes = bytes_in(handle, held, from, count);
    if (!bytes.empty()) place(handle, from + static_cast<std::int64_t>(count), true);
    return bytes;
}
