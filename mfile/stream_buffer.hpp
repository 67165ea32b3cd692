// Work inside a stdio stream's read buffer without system calls, where the C
// library's stream layout is known (glibc's FILE, as gnulib's freadseek and
// freadahead use it). Everything here leaves the stream in the very state the
// plain stdio call would leave it in: the same position, the same end-of-file
// and error indicators, and buffer pointers that stdio's own code accepts.
// Elsewhere every function declines, and the plain stdio calls are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <vantix/mfile.h>

#include "mfile/window.hpp"

#if defined(VANTIX_PLAIN_STDIO)
#define VX_STREAM_BUFFER_FAST 0
#elif defined(__GLIBC__) && __GLIBC__ == 2 && __GLIBC_MINOR__ >= 28 && defined(_IO_EOF_SEEN) &&    \
    defined(_IO_ERR_SEEN)
// From 2.28 on the end-of-file indicator is sticky (a read after it returns
// nothing more), the rule the reads below follow.
#define VX_STREAM_BUFFER_FAST 1
#else
#define VX_STREAM_BUFFER_FAST 0
#endif

namespace vx::mfile {

// Whether this build moves inside stream buffers itself.
bool stream_buffer_fast_path();

// Gives the stream of a handle just opened with `mode` a read window as its
// buffer, so that the bytes of a file's start are read once, in as few reads
// as the walk over them needs: for the plain reading modes, while one of the
// few windows is free; otherwise the stream keeps stdio's own buffer.
void attach_read_window(MFILE &handle, const char *mode);

// Frees the window of a handle whose stream has been closed, if it had one.
void release_read_window(const MFILE &handle);

// For a handle just opened on a regular file, whose descriptor then stands at
// the file's start: records that position in the stream, so that its first
// seek needs no lseek to learn it and the buffer serves it at once. Only for
// a regular file (on a pipe or a device that lseek is what refuses to seek),
// and only right after mfopen, before anything reads, writes or seeks
// through the handle: a stream that holds bytes, or has learnt its position
// already (an open for appending only), is left as it is.
void note_regular_file_at_start(MFILE &handle);

// Whether the stream may be reading bytes pushed back with ungetc that stdio
// keeps apart from the file's (glibc's backup area), where flushing it would
// not put its descriptor where the stream stands; true where that can't be
// told.
bool may_read_pushed_back_bytes(const std::FILE *fp);

// Moves the stream to `offset` from its start (SEEK_SET) or from its current
// position (SEEK_CUR) when the target lies in the bytes it holds, or within
// its buffer's reach of them (then read in with one read); true when done.
// False, with the stream untouched, when the caller must call fseek.
bool seek_in_buffer(std::FILE *fp, std::int64_t offset, int whence);

// The window of a stream (window.hpp): the bytes its buffer holds, read on
// into the buffer with one read when they end before `upto` and the buffer
// has room; false when the stream is not plainly reading.
bool hold_in_buffer(std::FILE *fp, std::int64_t upto, window &held);

// Moves a stream to `offset` inside the window hold_in_buffer gave, as an
// fseek there does.
void place_in_buffer(std::FILE *fp, std::int64_t offset);

// ftell, for a stream whose position the buffer tells; true when done.
bool tell_in_buffer(std::FILE *fp, std::int64_t &position);

// fread of count elements of size bytes when the stream holds all of them,
// or can read them into its buffer with one read: copies them, moves the
// position past them and stores count in elements; true when done. False,
// with the stream's position and indicators untouched, when the caller must
// call fread.
bool read_through_buffer(void *buffer, std::size_t size, std::size_t count, std::FILE *fp,
                         std::size_t &elements);

// read_through_buffer, with the most frequent case inline: bytes the buffer
// already holds, copied as fread copies them.
inline bool read_from_buffer(void *buffer, std::size_t size, std::size_t count, std::FILE *fp,
                             std::size_t &elements) {
#if VX_STREAM_BUFFER_FAST
    std::size_t wanted = 0;
    if (!__builtin_mul_overflow(size, count, &wanted) && wanted != 0 && fp->_fileno >= 0 &&
        fp->_mode <= 0 && fp->_IO_read_ptr <= fp->_IO_read_end &&
        wanted <= static_cast<std::size_t>(fp->_IO_read_end - fp->_IO_read_ptr)) {
        std::memcpy(buffer, fp->_IO_read_ptr, wanted);
        fp->_IO_read_ptr += wanted;
        elements = count;
        return true;
    }
#endif
    return read_through_buffer(buffer, size, count, fp, elements);
}

} // namespace vx::mfile
