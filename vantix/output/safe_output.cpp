// Outputs that replace their destination only when the whole run succeeded:
// written to a temporary file beside it, synced, then renamed over it.
#include "vantix/output/output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/alloc.hpp"
#include "vantix/files/file_names.hpp"
#include "vantix/output/backup.hpp"
#include "vantix/output/beside.hpp"
#include "vantix/output/destination.hpp"
#include "vantix/output/file_steps.hpp"
#include "vantix/output/output_messages.hpp"
#include "vantix/output/output_state.hpp"
#include "vantix/output/start_output.hpp"

namespace {

using vx::output::destination;
using vx::output::destination_kind;

constexpr const char *state_tag = "OU";
constexpr unsigned known_flags = VX_OUTPUT_BACKUP;

// The state and its texts in one block: the destination as given, the final
// name, and `temp_room` bytes for the temporary file's name. NULL after the
// allocator's message.
vx_output_state *new_state(const char *shown, const char *final_path, std::size_t temp_room) {
    const std::string_view shown_text{shown}, final_text{final_path};
    const std::size_t size =
        sizeof(vx_output_state) + shown_text.size() + 1 + final_text.size() + 1 + temp_room;
    void *block = vx::exif_malloc(static_cast<std::uint32_t>(size), state_tag, __LINE__);
    if (block == nullptr) return nullptr;
    auto *state = new (block) vx_output_state{};
    char *text = static_cast<char *>(block) + sizeof(vx_output_state);
    std::memcpy(text, shown, shown_text.size() + 1);
    state->shown = text;
    text += shown_text.size() + 1;
    std::memcpy(text, final_path, final_text.size() + 1);
    state->final_path = text;
    state->temp_path = text + final_text.size() + 1;
    state->temp_path[0] = '\0';
    return state;
}

void release_state(vx_output_state *state) {
    vx::exif_mfree(state, state_tag);
}

// Whether the caller may write the existing file, as a plain open for
// writing would tell (without truncating it or waiting on it).
int check_writable(const char *path) {
    const int fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    close(fd);
    return 0;
}

// A device or a FIFO: opened as create_output_file opens any file.
int open_in_place(vx_output &out, const char *path, std::uint16_t type) {
    vx_output_state *state = new_state(path, "", 1);
    if (state == nullptr) return vx::output::open_refused(path, ENOMEM);
    MFILE *handle = nullptr;
    const int result = vx::create_output_file(path, type, &handle);
    if (result != VX_OK) {
        if (result != VX_ERR_OPEN) vx::mfclose(handle); // stored all the same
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
    const std::size_t temp_room = vx::directory_length(final_path) + vx::output::temp_name_room;
    vx_output_state *state = new_state(path, final_path, temp_room);
    if (state == nullptr) return vx::output::open_refused(path, ENOMEM);
    state->keep_backup = (flags & VX_OUTPUT_BACKUP) != 0 && like != nullptr;
    MFILE *handle = nullptr;
    if (const int error =
            vx::output::create_temporary(final_path, like, state->temp_path, temp_room, handle)) {
        release_state(state);
        return vx::output::open_refused(path, error);
    }
    if (const int result = vx::output::start_output(handle, type)) {
        vx::mfclose(handle);
        unlink(state->temp_path);
        release_state(state);
        return result;
    }
    out = vx_output{handle, state};
    return VX_OK;
}

// Closes the handle; with `code` 0 checks that everything written reached
// the file (the temporary one synced to the disk). Returns the result.
int close_output(const vx_output_state &state, MFILE *handle, int code) {
    std::FILE *stream = handle->fp;
    if (code == VX_OK && vx::mferror(handle))
        code = vx::output::write_failed(state.shown, "an earlier write failed");
    if (code == VX_OK && std::fflush(stream) != 0)
        code = vx::output::write_failed(state.shown, std::strerror(errno));
    if (code == VX_OK && !state.in_place() && fsync(fileno(stream)) != 0)
        code = vx::output::write_failed(state.shown, std::strerror(errno));
    if (vx::mfclose(handle) != 0 && code == VX_OK)
        code = vx::output::write_failed(state.shown, std::strerror(errno));
    return code;
}

// The backup when asked for, then the rename over the destination. The
// directory is synced after each new name: the backup's name must be on the
// disk before the rename that leaves the old file under it alone, and the
// rename before the caller is told that the file is in place.
int replace_destination(vx_output_state &state) {
    const bool backup = state.keep_backup;
    if (backup) {
        if (const int result = vx::output::keep_backup(state)) return result;
        vx::output::sync_directory_of(state.final_path);
    }
    if (vx::output::rename_file(state.temp_path, state.final_path) != 0) {
        const int error = errno;
        if (backup) vx::output::drop_backup(state);
        return vx::output::replace_failed(state.shown, error);
    }
    vx::output::sync_directory_of(state.final_path);
    return VX_OK;
}

} // namespace

int vx::vx_output_open(vx_output *out, const char *path, uint16_t type, unsigned flags) {
    *out = vx_output{};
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
    if (state == nullptr) return code != VX_OK ? code : VX_ERR_OPEN; // nothing was written
    if (handle != nullptr) code = close_output(*state, handle, code);
    if (!state->in_place()) {
        if (code == VX_OK) code = replace_destination(*state);
        if (code != VX_OK) unlink(state->temp_path); // ours; the destination stays
    }
    release_state(state);
    return code;
}
