// A glibc stream's read window (see stream_buffer.hpp).
//
// A glibc stream in get mode holds the file bytes [start, _offset) at
// _IO_buf_base .. _IO_read_end, where _offset is the descriptor's position and
// start = _offset - (_IO_read_end - _IO_buf_base); _IO_read_ptr is the
// stream's position. fseek to a target inside that range sets _IO_read_ptr,
// empties the put area and clears the end-of-file indicator, then repeats an
// lseek to _offset that changes nothing; a target at _offset itself, or just
// beyond, costs an lseek and a read of a whole buffer. Here the same pointer
// moves are made without the lseek, and bytes beyond _offset are appended to
// the buffer with one read at the descriptor's position, advancing
// _IO_read_end and _offset together as stdio's own reads do.
//
// The fields and flags of glibc's FILE used here, why, and where the same use
// has precedent (gnulib's modules, with their glibc branch; glibc's own
// stdio_ext.h functions):
//   _IO_read_ptr, _IO_read_end   the position in the held bytes and their
//       end: read by freadahead and freadptr; _IO_read_ptr moved by freadseek
//       (freadptrinc), _IO_read_end set by fpurge. Moved and extended here.
//   _IO_read_base                must be the buffer's start (not the backup
//       area): read by freading.
//   _IO_write_ptr, _IO_write_base  nothing pending to write: the test of
//       freadahead, freadptr and fseeko; fpurge sets them equal. A move resets
//       them and _IO_write_end to the buffer's start, as fseek's own _IO_setp
//       does.
//   _IO_save_base                no ungetc backup area: the test of fseeko
//       and fpurge.
//   _IO_buf_base, _IO_buf_end    the buffer, which holds the window: their
//       difference is glibc's own __fbufsize (stdio_ext.h). A fill reads into
//       the room between _IO_read_end and _IO_buf_end, as glibc's underflow
//       reads into the same buffer.
//   _offset                      the descriptor's position: set by fseeko
//       after its own lseek, as note_regular_file_at_start sets it to 0 for a
//       descriptor just opened; advanced by a fill as glibc's reads advance it.
//   _fileno                      the descriptor a fill reads from: what
//       fileno() returns, read as glibc's fileno reads it.
//   _mode                        wide orientation (> 0): such a stream reads
//       through its wide buffers; read as glibc's __fbufsize and __fpending
//       read it; fwide(fp, 0) tells the same.
//   _markers                     libio's stream markers, which fseek gives up
//       (_IO_unsave_markers); no public call makes them, and a stream with
//       any is left to stdio. No gnulib module reads them.
//   _IO_EOF_SEEN, _IO_ERR_SEEN   the indicators (defined by glibc's public
//       struct_FILE.h for its getc macros): a move clears the end-of-file one
//       as fseeko clears it, fseterr sets the other; a stream with either set
//       holds no window.
//   _IO_UNBUFFERED 0x2, _IO_LINE_BUF 0x200  unbuffered or line-buffered
//       streams are left to stdio: read by fbufmode; stdio-impl.h defines
//       0x2 since glibc 2.28 made it private.
//   _IO_NO_READS 0x4, _IO_CURRENTLY_PUTTING 0x800  a stream that can't read
//       or is writing: read by freading.
//   _IO_IN_BACKUP 0x100          reading ungetc's bytes: read by freadahead;
//       stdio-impl.h defines it since glibc 2.28 made it private.
#include "mfile/stream_buffer.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <unistd.h>

namespace vx::mfile {

#if VX_STREAM_BUFFER_FAST

namespace {

// The window: 64 KiB, a whole divisor of the 256 KiB passes of copy_file_data,
// so that large reads still go straight to the caller's buffer in one read
// each.
constexpr std::size_t window_size = stream_window_size;

// The windows: static, so that opening and closing a file costs no heap block
// of this size; a tool reads from one or two files at a time. The library
// runs in one thread.
// Zero-initialised storage: no constructor runs at start-up.
struct read_window {
    const MFILE *owner; // NULL while free
    alignas(64) unsigned char bytes[window_size];
};
constinit std::array<read_window, 3> windows{};

// The least a fill reads: enough for the markers and the EXIF block of most
// camera files in the first read.
constexpr std::int64_t fill_step = 16384;
// What a larger fill reads beyond the bytes asked for: the segments that
// follow a large one (an ICC profile, the tables) come in the same read.
constexpr std::int64_t lookahead = 8192;
constexpr std::int64_t page = 4096;

constexpr int flag_unbuffered = 0x0002;
constexpr int flag_no_reads = 0x0004;
constexpr int flag_in_backup = 0x0100;
constexpr int flag_line_buffered = 0x0200;
constexpr int flag_currently_putting = 0x0800;
constexpr int flags_not_plain =
    flag_unbuffered | flag_no_reads | flag_in_backup | flag_line_buffered | flag_currently_putting;

// A plain byte stream in get mode with nothing pending: no put area in use,
// no pushed-back bytes, no markers, not wide-oriented, and a known descriptor
// position at least as far as the bytes it holds. It then holds the file
// bytes [start, _offset) at _IO_buf_base, start = _offset - held_count.
// Anything else is left to stdio.
bool plain_get_mode(const std::FILE *fp) {
    return fp->_fileno >= 0 && fp->_mode <= 0 && (fp->_flags & flags_not_plain) == 0 &&
           fp->_IO_buf_base != nullptr && fp->_IO_read_base == fp->_IO_buf_base &&
           fp->_IO_write_ptr == fp->_IO_write_base && fp->_IO_save_base == nullptr &&
           fp->_markers == nullptr && fp->_IO_read_ptr <= fp->_IO_read_end &&
           fp->_IO_read_end <= fp->_IO_buf_end &&
           fp->_offset >= fp->_IO_read_end - fp->_IO_buf_base;
}

std::int64_t start_of(const std::FILE *fp) {
    return fp->_offset - (fp->_IO_read_end - fp->_IO_buf_base);
}

std::int64_t position_of(const std::FILE *fp) {
    return fp->_offset - (fp->_IO_read_end - fp->_IO_read_ptr);
}

// What fseek does to a stream in plain get mode for a target inside the
// bytes it holds (or at their end), less the lseek it repeats: the read
// pointer moves there, the put area is emptied, end-of-file is forgotten.
void move_to(std::FILE *fp, std::int64_t target) {
    fp->_IO_read_ptr = fp->_IO_buf_base + (target - start_of(fp));
    fp->_IO_write_base = fp->_IO_write_ptr = fp->_IO_write_end = fp->_IO_buf_base;
    fp->_flags &= ~_IO_EOF_SEEN;
}

// Appends file bytes to the buffer of a stream in plain get mode with one
// read at the descriptor's position, until the file offset `upto` at least
// when the file and the buffer allow: at least fill_step bytes, and lookahead
// bytes past `upto`, in whole pages, never past the buffer's end. True when
// the stream now holds `upto`. A failed read changes nothing, errno included:
// the stdio call that follows meets the failure itself.
bool fill(std::FILE *fp, std::int64_t upto) {
    const std::int64_t need = upto - fp->_offset;
    if (need <= 0) return true;
    const std::int64_t room = fp->_IO_buf_end - fp->_IO_read_end;
    if (need > room) return false;
    const std::int64_t rounded = (std::max(need + lookahead, fill_step) + page - 1) / page * page;
    const auto want = static_cast<std::size_t>(std::min(rounded, room));
    const int saved = errno;
    const ssize_t got = ::read(fp->_fileno, fp->_IO_read_end, want);
    if (got <= 0) {
        errno = saved;
        return false;
    }
    fp->_IO_read_end += got;
    fp->_offset += got;
    return got >= need;
}

} // namespace

bool stream_buffer_fast_path() {
    return true;
}

void attach_read_window(MFILE &handle, const char *mode) {
    // Plain reading modes only: "+" adds writing, and glibc's "m" reads
    // through a mapping instead of a buffer.
    const std::string_view m = mode;
    if (m != "r" && m != "rb") return;
    for (read_window &window : windows) {
        if (window.owner != nullptr) continue;
        // The descriptor's position stays unknown until stdio's first seek
        // learns it, as that seek is also what fails on a file that can't
        // seek (a pipe): the buffer serves nothing before it, unless the
        // opener knows the file is a regular one (note_regular_file_at_start).
        if (std::setvbuf(handle.fp, reinterpret_cast<char *>(window.bytes), _IOFBF, window_size) ==
            0)
            window.owner = &handle;
        return;
    }
}

void release_read_window(const MFILE &handle) {
    for (read_window &window : windows)
        if (window.owner == &handle) window.owner = nullptr;
}

void note_regular_file_at_start(MFILE &handle) {
    std::FILE *fp = handle.fp;
    // _offset is -1 until stdio learns the descriptor's position.
    if (fp == nullptr || fp->_fileno < 0 || fp->_offset != -1 ||
        (fp->_flags & (_IO_EOF_SEEN | _IO_ERR_SEEN)) != 0 || fp->_IO_read_end != fp->_IO_buf_base ||
        fp->_IO_read_ptr != fp->_IO_read_end || fp->_IO_write_ptr != fp->_IO_write_base)
        return;
    fp->_offset = 0;
}

bool may_read_pushed_back_bytes(const std::FILE *fp) {
    return (fp->_flags & flag_in_backup) != 0;
}

// The library runs in one thread, and a handle's stream is its own: the
// stream's lock, which stdio takes for other threads' sake, is not taken.
// What fseek does for a target inside the held bytes, less its lseek.
bool seek_in_buffer(std::FILE *fp, std::int64_t offset, int whence) {
    if (whence != SEEK_SET && whence != SEEK_CUR) return false;
    if (!plain_get_mode(fp)) return false;
    const std::int64_t start = start_of(fp);
    const std::int64_t target = whence == SEEK_CUR ? position_of(fp) + offset : offset;
    if (target < start || !fill(fp, target)) return false;
    move_to(fp, target);
    return true;
}

// A stream that has met the end of its file or an error holds no window:
// its own reads would tell that end apart, and its readers make them.
bool hold_in_buffer(std::FILE *fp, std::int64_t upto, window &held) {
    if (!plain_get_mode(fp) || (fp->_flags & (_IO_EOF_SEEN | _IO_ERR_SEEN)) != 0) return false;
    fill(fp, upto); // what the buffer can't take is read by the stream's own calls
    held.bytes = reinterpret_cast<const unsigned char *>(fp->_IO_buf_base);
    held.start = start_of(fp);
    held.size = static_cast<std::size_t>(fp->_IO_read_end - fp->_IO_buf_base);
    held.position = position_of(fp);
    held.whole_file = false;
    return true;
}

void place_in_buffer(std::FILE *fp, std::int64_t offset) {
    move_to(fp, offset);
}

#else // plain stdio

bool stream_buffer_fast_path() {
    return false;
}
void attach_read_window(MFILE &, const char *) {}
void release_read_window(const MFILE &) {}
void note_regular_file_at_start(MFILE &) {}
bool may_read_pushed_back_bytes(const std::FILE *) {
    return true;
}
bool seek_in_buffer(std::FILE *, std::int64_t, int) {
    return false;
}
bool hold_in_buffer(std::FILE *, std::int64_t, window &) {
    return false;
}
void place_in_buffer(std::FILE *, std::int64_t) {}

#endif

} // namespace vx::mfile
