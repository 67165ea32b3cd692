// The backup as a copy, for file systems without hard links (FAT and exFAT:
// camera cards): written under a temporary name, and renamed onto a free
// backup name only when complete, so that a run stopped half-way leaves a
// temporary file behind, never a cut file under a backup name.
#include "vantix/output/backup_copy.hpp"

#include <array>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "vantix/files/name_numbers.hpp"
#include "vantix/output/backup.hpp"
#include "vantix/output/beside.hpp"
#include "vantix/output/file_steps.hpp"
#include "vantix/output/output_messages.hpp"
#include "vantix/output/output_testing.hpp"
#include "vantix/output/temp_slots.hpp"

namespace {

// Bytes moved per read and write.
constexpr std::size_t chunk_size = 16384;

void (*after_copy_write)(unsigned written) = nullptr;

// A descriptor closed when the scope ends.
class descriptor {
  public:
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    descriptor(const descriptor &) = delete;
    descriptor &operator=(const descriptor &) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

int give_up(vx_output_state &state, int error) {
    state.backup_path[0] = '\0';
    return vx::output::backup_failed(state.shown, error);
}

// Writes all of `bytes`, going on after a partial write. 0 or an error number.
int write_all(int fd, const char *bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Copies `from` to its end into `to`. 0, or an error number; a copy that
// does not end up `size` bytes long (the file changed meanwhile) is EFBIG.
int copy_all(int from, int to, off_t size) {
    std::array<char, chunk_size> chunk; // only filled by reads
    off_t copied = 0;
    unsigned writes = 0;
    for (;;) {
        const ssize_t got = read(from, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        if (const int error = write_all(to, chunk.data(), static_cast<std::size_t>(got)))
            return error;
        copied += got;
        if (after_copy_write != nullptr) after_copy_write(++writes);
    }
    return copied == size ? 0 : EFBIG;
}

// Renames the complete copy at `temp` onto the first free backup name from
// number `first` on (written into state.backup_path). A rename reported as
// failed that left the copy under the name all the same has claimed it.
int claim_name(vx_output_state &state, std::uint16_t first, const char *temp,
               const struct stat &copy) {
    bool exclusive = true;
    for (std::uint16_t n = first; n <= vx::highest_number; ++n) {
        if (!vx::output::backup_name(state.final_path, n, state.backup_path)) return ENAMETOOLONG;
        const char *name = state.backup_path.data();
        if (exclusive) {
            const int error = vx::output::rename_noreplace(temp, name) == 0 ? 0 : errno;
            if (error == 0 || vx::output::names_file(name, copy.st_dev, copy.st_ino)) return 0;
            if (error == EEXIST) continue;
            if (!vx::output::can_not_noreplace(error)) return error;
            exclusive = false; // from here on, check then rename
        }
        struct stat taken {};
        if (lstat(name, &taken) == 0) continue;
        if (errno != ENOENT) return errno;
        const int error = std::rename(temp, name) == 0 ? 0 : errno;
        if (error == 0 || vx::output::names_file(name, copy.st_dev, copy.st_ino)) return 0;
        return error;
    }
    return EEXIST;
}

// Fills the new copy `handle` from `source`, syncs it when asked and closes
// it. 0 or an error number.
int fill_copy(const vx_output_state &state, int source, const struct stat &old, MFILE *handle,
              struct stat &made) {
    const int fd = fileno(handle->fp);
    int error = copy_all(source, fd, old.st_size);
    if (error == 0 && state.syncs()) error = vx::output::sync_file(fd);
    if (error == 0 && fstat(fd, &made) != 0) error = errno;
    if (vx::mfclose(handle) != 0 && error == 0) error = errno;
    return error;
}

} // namespace

void vx::output_testing::after_copy_writes(void (*hook)(unsigned written)) {
    after_copy_write = hook;
}

int vx::output::copy_backup(vx_output_state &state, std::uint16_t first) {
    const descriptor source(open(state.final_path, O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) return give_up(state, errno);
    struct stat old {};
    if (fstat(source.get(), &old) != 0) return give_up(state, errno);
    const int slot = reserve_temp_slot();
    if (slot < 0) return give_up(state, EMFILE);
    MFILE *handle = nullptr;
    int error = create_temporary(state.final_path, &old, slot, handle);
    if (error != 0) {
        release_temp_slot(slot);
        return give_up(state, error);
    }
    const char *temp = temp_slot_name(slot);
    struct stat made {};
    error = fill_copy(state, source.get(), old, handle, made);
    if (error == 0) error = claim_name(state, first, temp, made);
    if (error != 0) unlink(temp); // our own, unfinished or unplaced copy
    release_temp_slot(slot);
    if (error != 0) return give_up(state, error);
    state.backup = vx_backup_kind::copied;
    return VX_OK;
}
