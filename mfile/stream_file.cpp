// The stream backing of MFILE: each operation is the stdio call itself; a
// seek inside the stream's read window is served without a system call, and
// the library's readers read that window in place (stream_buffer.hpp).
#include "mfile/backing.hpp"

#include <cerrno>
#include <cstdio>
#include <limits>

#include "mfile/stream_buffer.hpp"

namespace vx::mfile {

namespace {

std::size_t stream_read(void *buffer, std::size_t size, std::size_t count, MFILE &h) {
    return std::fread(buffer, size, count, h.fp);
}

std::size_t stream_write(const void *buffer, std::size_t size, std::size_t count, MFILE &h) {
    return std::fwrite(buffer, size, count, h.fp);
}

int32_t stream_tell(MFILE &h) {
    const long offset = std::ftell(h.fp);
    // Offsets are 32-bit: a position beyond that can't be told, rather than
    // told wrong.
    if (offset > std::numeric_limits<int32_t>::max()) {
        errno = EOVERFLOW;
        return -1;
    }
    return static_cast<int32_t>(offset);
}

int stream_seek(MFILE &h, int32_t offset, int whence) {
    if (seek_in_buffer(h.fp, offset, whence)) return 0;
    return std::fseek(h.fp, offset, whence);
}

int stream_error(MFILE &h) {
    return std::ferror(h.fp);
}

int stream_flush(MFILE &h) {
    return std::fflush(h.fp);
}

bool stream_hold(MFILE &h, std::int64_t upto, window &held) {
    return hold_in_buffer(h.fp, upto, held);
}

// Inside the buffer a read and a seek leave a stream alike but for the
// end-of-file indicator, which is clear while the stream holds a window.
void stream_place(MFILE &h, std::int64_t offset, bool) {
    place_in_buffer(h.fp, offset);
}

} // namespace

const backing stream_backing = {stream_read,  stream_write, stream_tell, stream_seek,
                                stream_error, stream_flush, stream_hold, stream_place};

} // namespace vx::mfile
