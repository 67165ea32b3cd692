// The C entries of this room: each public function forwards to the library's own one.
#include "mfile/mfile.hpp"
#include "vantix/diag/entry.hpp"

// The buffer stays the caller's: mfclose frees the handle, not the memory under it.
VX_ENTRY MFILE *mfopen_memfile(void *buffer, int32_t capacity, int32_t length) {
    return vx::mfopen_memfile(buffer, capacity, length);
}

VX_ENTRY MFILE *mfopen(const char *path, const char *mode) {
    return vx::mfopen(path, mode);
}

VX_ENTRY MFILE *mfopen_stdin(void) {
    return vx::mfopen_stdin();
}

// Frees the handle even when fclose fails, so it can't be used or closed again whatever the
// result; stdin itself stays open.
VX_ENTRY int mfclose(MFILE *handle) {
    return vx::mfclose(handle);
}

VX_ENTRY size_t mfread(void *buffer, size_t size, size_t count, MFILE *handle) {
    return vx::mfread(buffer, size, count, handle);
}

// A memory file takes only whole elements: with 10 bytes left, 3 elements of 4 bytes store 8 bytes
// and return 2, with errno ENOSPC.
VX_ENTRY size_t mfwrite(const void *buffer, size_t size, size_t count, MFILE *handle) {
    return vx::mfwrite(buffer, size, count, handle);
}

VX_ENTRY int32_t mftell(MFILE *handle) {
    return vx::mftell(handle);
}

VX_ENTRY int mfseek(MFILE *handle, int32_t offset, int whence) {
    return vx::mfseek(handle, offset, whence);
}

VX_ENTRY int mferror(MFILE *handle) {
    return vx::mferror(handle);
}

// Reserves nothing: until an open fills the slot, a second call gives the same number.
VX_ENTRY int mfindfd(void) {
    return vx::mfindfd();
}

VX_ENTRY int mopen_memfile(void *buffer, int32_t capacity, int32_t length) {
    return vx::mopen_memfile(buffer, capacity, length);
}

VX_ENTRY int mopen(const char *path, int flags) {
    return vx::mopen(path, flags);
}

// The flags must include O_WRONLY or O_RDWR, since mopen refuses O_CREAT and O_TRUNC without one.
VX_ENTRY int mcreat(const char *path, int flags) {
    return vx::mcreat(path, flags);
}

VX_ENTRY int mread(int fd, void *buffer, uint32_t count) {
    return vx::mread(fd, buffer, count);
}

VX_ENTRY int mwrite(int fd, const void *buffer, uint32_t count) {
    return vx::mwrite(fd, buffer, count);
}

VX_ENTRY int32_t mtell(int fd) {
    return vx::mtell(fd);
}

VX_ENTRY int32_t mseek(int fd, int32_t offset, int whence) {
    return vx::mseek(fd, offset, whence);
}

VX_ENTRY void mclose(int fd) {
    vx::mclose(fd);
}
