// Outputs that replace their destination only when the whole run succeeded:
// written to a temporary file beside it, synced, then renamed over it.
#include "vantix/output/output.hpp"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/alloc.hpp"
#include "vantix/image/jpeg_segments.hpp"
#include "vantix/output/backup.hpp"
#include "vantix/output/beside.hpp"
#include "vantix/output/destination.hpp"
#include "vantix/output/file_steps.hpp"
#include "vantix/output/output_messages.hpp"
#include "vantix/output/output_state.hpp"
#include "vantix/output/same_content.hpp"
#include "vantix/output/temp_slots.hpp"

namespace {

using vx::output::destination;
using vx::output::destination_kind;

constexpr const char *state_tag = "OU";
constexpr unsigned known_flags = VX_OUTPUT_BACKUP | VX_OUTPUT_NO_SYNC | VX_OUTPUT_KEEP_SAME;

// The backup the last finished output made; empty when it made none.
std::array<char, PATH_MAX> last_backup{};

// The state and its texts in one block: the destination as given and the
// final name. NULL after the allocator's message.
vx_output_state *new_state(const char *shown, const char *final_path) {
    const std::string_view shown_text{shown}, final_text{final_path};
    const std::size_t size =
        sizeof(vx_output_state) + shown_text.size() + 1 + final_text.size() + 1;
    void *block = vx::exif_malloc(static_cast<std::uint32_t>(size), state_tag, __LINE__);
    if (block == nullptr) return nullptr;
    auto *state = new (block) vx_output_state{};
    char *text = static_cast<char *>(block) + sizeof(vx_output_state);
    std::memcpy(text, shown, shown_text.size() + 1);
    state->shown = text;
    text += shown_text.size() + 1;
    std::memcpy(text, final_path, final_text.size() + 1);
    state->final_path = text;
    return state;
}

void release_state(vx_output_state *state) {
    vx::exif_mfree(state, state_tag);
}

// Removes the temporary file, then gives its slot back (in that order, so
// that a handler running in between still removes it), then the state.
void discard(vx_output_state *state) {
    if (!state->in_place()) {
        unlink(state->temp_path);
        vx::output::release_temp_slot(state->temp_slot);
    }
    release_state(state);
}

// Whether the caller may write the existing file, as a plain open for
// writing would tell (without truncating it or waiting on it).
int check_writable(const char *path) {
    const int fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    close(fd);
    return 0;
}

// Writes the start of a file of `type` (for IFT_JPEG the start-of-image
// marker) and hands it to the system at once, so that a destination that
// takes nothing is told now, naming it.
int write_start(const vx_output_state &state, MFILE *handle, std::uint16_t type) {
    if (type != IFT_JPEG) return VX_OK;
    constexpr std::array<unsigned char, 2> marker{vx::jpeg::marker_soi >> 8,
                                                  vx::jpeg::marker_soi & 0xFF};
    if (vx::mfwrite(marker.data(), 1, marker.size(), handle) != marker.size() ||
        std::fflush(handle->fp) != 0)
        return vx::output::write_failed(state.shown, std::strerror(errno));
    return VX_OK;
}

// A device or a FIFO: opened as create_output_file opens any file.
int open_in_place(vx_output &out, const char *path, std::uint16_t type) {
    vx_output_state *state = new_state(path, "");
    if (state == nullptr) return vx::output::open_refused(path, ENOMEM);
    MFILE *handle = vx::mfopen(path, "wb+");
    if (handle == nullptr) {
        const int error = errno;
        release_state(state);
        return vx::output::open_refused(path, error);
    }
    if (const int result = write_start(*state, handle, type)) {
        vx::mfclose(handle);
        release_state(state);
        return result;
    }
    out = vx_output{handle, state};
    return VX_OK;
}

// A new or replaced regular file: a temporary file beside the final name,
// like the file it replaces (`like`, NULL for a new one).
int open_beside(vx_output &out, const char *path, const destination &found, const struct stat *like,
                std::uint16_t type, unsigned flags) {
    const char *final_path = found.final_path.data();
    vx_output_state *state = new_state(path, final_path);
    if (state == nullptr) return vx::output::open_refused(path, ENOMEM);
    state->flags = flags;
    state->replaces = like != nullptr;
    const int slot = vx::output::reserve_temp_slot();
    if (slot < 0) {
        release_state(state);
        return vx::output::open_refused(path, EMFILE);
    }
    MFILE *handle = nullptr;
    if (const int error = vx::output::create_temporary(final_path, like, slot, handle)) {
        vx::output::release_temp_slot(slot);
        release_state(state);
        return vx::output::open_refused(path, error);
    }
    state->temp_slot = slot;
    state->temp_path = vx::output::temp_slot_name(slot);
    struct stat made {};
    if (fstat(fileno(handle->fp), &made) != 0) {
        const int error = errno;
        vx::mfclose(handle);
        discard(state);
        return vx::output::open_refused(path, error);
    }
    state->temp_device = made.st_dev;
    state->temp_inode = made.st_ino;
    if (const int result = write_start(*state, handle, type)) {
        vx::mfclose(handle);
        discard(state);
        return result;
    }
    out = vx_output{handle, state};
    return VX_OK;
}

// With `code` 0, checks that everything written reached the system: a write
// the caller did not check, then the flush. Returns the result.
int flush_output(const vx_output_state &state, MFILE *handle, int code) {
    if (code == VX_OK && vx::mferror(handle))
        code = vx::output::write_failed(state.shown, "an earlier write failed");
    if (code == VX_OK && std::fflush(handle->fp) != 0)
        code = vx::output::write_failed(state.shown, std::strerror(errno));
    return code;
}

// Closes the handle; with `code` 0 the temporary file is synced to the disk
// first (unless VX_OUTPUT_NO_SYNC) and the close checked.
int close_output(const vx_output_state &state, MFILE *handle, int code) {
    if (code == VX_OK && !state.in_place() && state.syncs()) {
        if (const int error = vx::output::sync_file(fileno(handle->fp)))
            code = vx::output::write_failed(state.shown, std::strerror(error));
    }
    if (vx::mfclose(handle) != 0 && code == VX_OK)
        code = vx::output::write_failed(state.shown, std::strerror(errno));
    return code;
}

// The backup when asked for, then the rename over the destination. The
// directory is synced after each new name: the backup's name must be on the
// disk before the rename that leaves the old file under it alone (a failed
// sync fails the run), and the rename before the caller is told that the
// file is in place (best effort: it is in place either way).
int replace_destination(vx_output_state &state) {
    if (state.keep_backup()) {
        if (const int result = vx::output::keep_backup(state)) return result;
        if (state.syncs()) {
            if (const int error = vx::output::sync_directory_of(state.final_path)) {
                vx::output::drop_backup(state);
                return vx::output::backup_failed(state.shown, error);
            }
        }
    }
    if (vx::output::rename_file(state.temp_path, state.final_path) != 0) {
        const int error = errno;
        // A network file system may report a rename that took effect as
        // failed: the destination then is the temporary file itself.
        if (!vx::output::names_file(state.final_path, state.temp_device, state.temp_inode)) {
            vx::output::drop_backup(state);
            return vx::output::replace_failed(state.shown, error);
        }
    }
    if (state.syncs()) vx::output::sync_directory_of(state.final_path);
    return VX_OK;
}

void remember_backup(const vx_output_state &state) {
    if (state.backup == vx_backup_kind::none) return;
    const std::size_t length = std::strlen(state.backup_path.data());
    std::memcpy(last_backup.data(), state.backup_path.data(), length + 1);
}

} // namespace

int vx::vx_output_open(vx_output *out, const char *path, uint16_t type, unsigned flags) {
    *out = vx_output{};
    last_backup[0] = '\0';
    if ((flags & ~known_flags) != 0) return vx::output::open_refused(path, EINVAL);
    destination found;
    if (const int error = vx::output::find_destination(path, found))
        return vx::output::open_refused(path, error);
    switch (found.kind) {
    case destination_kind::directory:
        return vx::output::open_refused(path, EISDIR);
    case destination_kind::other:
        return open_in_place(*out, path, type);
    case destination_kind::missing:
        return open_beside(*out, path, found, nullptr, type, flags);
    case destination_kind::regular:
        break;
    }
    if (const int error = check_writable(found.final_path.data()))
        return vx::output::open_refused(path, error);
    vx::output::backup_name_buffer backup{};
    if ((flags & VX_OUTPUT_BACKUP) != 0 &&
        !vx::output::backup_name(found.final_path.data(), 0, backup))
        return vx::output::backup_failed(path, ENAMETOOLONG);
    return open_beside(*out, path, found, &found.status, type, flags);
}

int vx::vx_output_finish(vx_output *out, int code) {
    vx_output_state *state = out->state;
    MFILE *handle = out->handle;
    *out = vx_output{};
    last_backup[0] = '\0';
    if (state == nullptr) return code != VX_OK ? code : VX_ERR_OPEN; // nothing was written
    if (handle != nullptr) {
        code = flush_output(*state, handle, code);
        if (code == VX_OK && state->keep_same() &&
            vx::output::same_content(fileno(handle->fp), state->final_path)) {
            // Nothing to replace: the old file stays as it was, times and all.
            vx::mfclose(handle);
            discard(state);
            return VX_OK;
        }
        code = close_output(*state, handle, code);
    }
    if (code == VX_OK && !state->in_place()) code = replace_destination(*state);
    if (code != VX_OK) {
        discard(state); // the destination stays
        return code;
    }
    remember_backup(*state);
    vx::output::release_temp_slot(state->temp_slot); // renamed: nothing left to remove
    release_state(state);
    return VX_OK;
}

const char *vx::vx_output_backup_name(const vx_output *out) {
    // An open output's backup is made at its finish.
    if (out != nullptr && out->state != nullptr) return nullptr;
    return last_backup[0] != '\0' ? last_backup.data() : nullptr;
}
