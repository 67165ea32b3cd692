// A stream handle's read window: the bytes its stdio buffer holds, which the
// library's readers read in place (window.hpp), and seeks among them without
// system calls; only where the C library's stream layout is known (glibc's
// FILE, whose fields gnulib's freadahead, freadptr, freadseek, fseeko and
// fpurge modules use the same way; each field used is named in
// stream_buffer.cpp with its precedent). Everything here leaves the stream in
// the state the plain stdio calls would leave it in: the same position, the
// same end-of-file and error indicators, and buffer pointers that stdio's own
// code accepts. Elsewhere every function declines, and the plain stdio calls
// are made.
//
// What the figures need, and so what stays (docs/performance.md): the window
// (a 64 KiB buffer given at the open, filled by reads appended at the
// descriptor's position), which the walks read in place and from which
// copy_file_data writes the EXIF block; a regular file's position known at
// the open (no lseek to learn it); and seeks inside the window (the copy's
// seek back to the EXIF block, the walks' steps beyond what is held), each of
// which fseek would follow with an lseek. Reads and tells through the handle
// are stdio's own: the walks and the copy read through the window instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <vantix/mfile.h>

#include "mfile/window.hpp"

#if defined(VANTIX_PLAIN_STDIO)
#define VX_STREAM_BUFFER_FAST 0
#elif defined(__GLIBC__) && __GLIBC__ == 2 && __GLIBC_MINOR__ >= 28 && defined(_IO_EOF_SEEN) &&    \
    defined(_IO_ERR_SEEN)
// From 2.28 on the end-of-file indicator is sticky (a read after it returns
// nothing more), which the window follows: a stream that has seen the end of
// its file holds no window.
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
// seek needs no lseek to learn it and its window serves at once. Only for a
// regular file (on a pipe or a device that lseek is what refuses to seek),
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

} // namespace vx::mfile
