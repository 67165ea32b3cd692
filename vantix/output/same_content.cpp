// Comparing a run's output with the file it would replace, byte for byte.
#include "vantix/output/same_content.hpp"

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes compared per read of each file.
constexpr std::size_t chunk_size = 16384;

// Opens the old file for reading, leaving its access time where the system
// allows; -1 when it can't be opened.
int open_unread(const char *path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd >= 0 || errno != EPERM) return fd;
    return open(path, O_RDONLY | O_CLOEXEC); // not the file's owner
}

// Reads `size` bytes at `offset`, going on after a short read; false when
// fewer are there.
bool read_at(int fd, char *bytes, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

bool same_bytes(int written, int old, off_t size) {
    std::array<char, chunk_size> ours;   // only filled by reads
    std::array<char, chunk_size> theirs; // only filled by reads
    for (off_t offset = 0; offset < size;) {
        const auto left = static_cast<std::size_t>(size - offset);
        const std::size_t n = left < chunk_size ? left : chunk_size;
        if (!read_at(written, ours.data(), n, offset) || !read_at(old, theirs.data(), n, offset) ||
            std::memcmp(ours.data(), theirs.data(), n) != 0)
            return false;
        offset += static_cast<off_t>(n);
    }
    return true;
}

} // namespace

bool vx::output::same_content(int fd, const char *path) {
    const int old = open_unread(path);
    if (old < 0) return false;
    struct stat written_status {};
    struct stat old_status {};
    const bool same = fstat(fd, &written_status) == 0 && fstat(old, &old_status) == 0 &&
                      S_ISREG(old_status.st_mode) && written_status.st_size == old_status.st_size &&
                      same_bytes(fd, old, written_status.st_size);
    close(old);
    return same;
}
