// The library's own functions behind <vantix/mfile.h>, which documents the contract of each.
#pragma once

#include <vantix/mfile.h>

namespace vx {

[[nodiscard]] MFILE *mfopen_memfile(void *buffer, int32_t capacity, int32_t length);
[[nodiscard]] MFILE *mfopen(const char *path, const char *mode);
[[nodiscard]] MFILE *mfopen_stdin();
int mfclose(MFILE *handle);
// A short read from a memory file also copies the trailing partial element: size 4, count 3 with
// 10 bytes left copies 10 and returns 2.
size_t mfread(void *buffer, size_t size, size_t count, MFILE *handle);
size_t mfwrite(const void *buffer, size_t size, size_t count, MFILE *handle);
int32_t mftell(MFILE *handle);
int mfseek(MFILE *handle, int32_t offset, int whence);
// For a memory file, the next read or write clears what a refused seek set; a successful seek
// doesn't.
int mferror(MFILE *handle);
int mfindfd();
[[nodiscard]] int mopen_memfile(void *buffer, int32_t capacity, int32_t length);
[[nodiscard]] int mopen(const char *path, int flags);
[[nodiscard]] int mcreat(const char *path, int flags);
int mread(int fd, void *buffer, uint32_t count);
int mwrite(int fd, const void *buffer, uint32_t count);
int32_t mtell(int fd);
// Returns the new position, where mfseek returns 0, or -1 on failure.
int32_t mseek(int fd, int32_t offset, int whence);
void mclose(int fd);

} // namespace vx
