// The descriptor layer of MFILE: small integers naming the slots of one
// process-wide table of five handles.
#include "mfile/mfile.hpp"

#include <array>
#include <fcntl.h>

#include "vantix/diag/diag.hpp"

namespace {

std::array<MFILE *, 5> mfd_table{};

// The handle of a valid descriptor, or NULL after the operation's message.
MFILE *handle_of(int fd, const char *operation) {
    if (fd < 0 || static_cast<std::size_t>(fd) >= mfd_table.size() || !mfd_table[fd]) {
        vx::report_error("%s called with invalid fd (%d)\n", operation, fd);
        return nullptr;
    }
    return mfd_table[fd];
}

// The stdio mode for open flags, or NULL when they allow no writing yet are
// not plain read-only.
const char *stdio_mode(int flags) {
    if (flags == 0) return "rb";
    if (!(flags & (O_WRONLY | O_RDWR))) return nullptr;
    if (flags & (O_CREAT | O_TRUNC)) return "wb+";
    return "rb+";
}

} // namespace

int vx::mfindfd() {
    for (std::size_t fd = 0; fd < mfd_table.size(); ++fd)
        if (!mfd_table[fd]) return static_cast<int>(fd);
    return -1;
}

int vx::mopen_memfile(void *buffer, int32_t capacity, int32_t length) {
    const int fd = vx::mfindfd();
    if (fd < 0) return -1;
    MFILE *handle = vx::mfopen_memfile(buffer, capacity, length);
    if (!handle) {
        vx::report_error("Error: can't open file in mopen_memfile\n");
        return -1;
    }
    mfd_table[fd] = handle;
    return fd;
}

int vx::mopen(const char *path, int flags) {
    const int fd = vx::mfindfd();
    if (fd < 0) return -1;
    const char *mode = stdio_mode(flags);
    if (!mode) {
        vx::report_error("Unsupported mode flags detected in mopen, 0x%x\n",
                         static_cast<unsigned>(flags));
        return -1;
    }
    MFILE *handle = vx::mfopen(path, mode);
    if (!handle) {
        vx::report_error("Error: can't open file in mopen (mfopen failed)\n");
        return -1;
    }
    mfd_table[fd] = handle;
    return fd;
}

int vx::mcreat(const char *path, int flags) {
    return vx::mopen(path, flags | O_CREAT | O_TRUNC);
}

int vx::mread(int fd, void *buffer, uint32_t count) {
    MFILE *handle = handle_of(fd, "mread");
    if (!handle) return -1;
    return static_cast<int>(vx::mfread(buffer, 1, count, handle));
}

int vx::mwrite(int fd, const void *buffer, uint32_t count) {
    MFILE *handle = handle_of(fd, "mwrite");
    if (!handle) return -1;
    return static_cast<int>(vx::mfwrite(buffer, 1, count, handle));
}

int32_t vx::mtell(int fd) {
    MFILE *handle = handle_of(fd, "mtell");
    if (!handle) return -1;
    return vx::mftell(handle);
}

int32_t vx::mseek(int fd, int32_t offset, int whence) {
    MFILE *handle = handle_of(fd, "mseek");
    if (!handle) return -1;
    if (vx::mfseek(handle, offset, whence) != 0) return -1;
    return vx::mftell(handle);
}

void vx::mclose(int fd) {
    MFILE *handle = handle_of(fd, "mclose");
    if (!handle) return;
    vx::mfclose(handle); // the close result is not passed on
    mfd_table[fd] = nullptr;
}
