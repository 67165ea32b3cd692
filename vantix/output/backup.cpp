// Keeping the file a safe output replaces under its backup name, without a
// step that could lose it: a second hard link, or a copy where the file
// system has no hard links; a taken name is never overwritten.
#include "vantix/output/backup.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include <vantix/errors.h>

#include "vantix/files/file_names.hpp"
#include "vantix/files/name_numbers.hpp"
#include "vantix/output/backup_copy.hpp"
#include "vantix/output/file_steps.hpp"
#include "vantix/output/output_messages.hpp"

namespace {

constexpr std::string_view backup_suffix = "_bak";

// Errors of link(2) after which a copy may still be made: the file system
// has no hard links (EPERM on FAT, EOPNOTSUPP or ENOSYS elsewhere), or the
// file has as many as it may have.
bool no_hard_link_here(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

int give_up(vx_output_state &state, int error) {
    state.backup_path[0] = '\0';
    return vx::output::backup_failed(state.shown, error);
}

} // namespace

bool vx::output::backup_name(const char *path, std::uint16_t n, backup_name_buffer &out) {
    const std::string_view whole{path};
    const std::size_t directory = vx::directory_length(whole);
    const std::string_view own = whole.substr(directory);
    const std::size_t dot = own.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? own : own.substr(0, dot);
    const std::string_view extension = own.substr(base.size());
    // "(99)" and its terminator.
    std::array<char, 8> number{};
    std::size_t number_length = 0;
    if (n > 0) {
        const int printed = std::snprintf(number.data(), number.size(), "(%u)",
                                          static_cast<unsigned>(std::min(n, vx::highest_number)));
        number_length = static_cast<std::size_t>(printed);
    }
    const std::size_t own_length =
        base.size() + backup_suffix.size() + number_length + extension.size();
    if (own_length > NAME_MAX || directory >= out.size() || own_length >= out.size() - directory)
        return false;
    char *at = out.data();
    for (const std::string_view part :
         {whole.substr(0, directory), base, backup_suffix,
          std::string_view(number.data(), number_length), extension}) {
        std::memcpy(at, part.data(), part.size());
        at += part.size();
    }
    *at = '\0';
    return true;
}

bool vx::output::names_file(const char *path, dev_t device, ino_t inode) {
    struct stat status {};
    return lstat(path, &status) == 0 && status.st_dev == device && status.st_ino == inode;
}

int vx::output::keep_backup(vx_output_state &state) {
    for (std::uint16_t n = 0; n <= vx::highest_number; ++n) {
        if (!backup_name(state.final_path, n, state.backup_path))
            return give_up(state, ENAMETOOLONG);
        if (link_file(state.final_path, state.backup_path.data()) == 0) {
            state.backup = vx_backup_kind::linked;
            return VX_OK;
        }
        if (errno == EEXIST) continue;
        if (no_hard_link_here(errno)) return copy_backup(state, n);
        return give_up(state, errno);
    }
    return give_up(state, EEXIST);
}

void vx::output::drop_backup(vx_output_state &state) {
    const char *backup = state.backup_path.data();
    if (state.backup == vx_backup_kind::copied) {
        unlink(backup); // our own copy
    } else if (state.backup == vx_backup_kind::linked) {
        struct stat replaced {};
        if (stat(state.final_path, &replaced) == 0 &&
            names_file(backup, replaced.st_dev, replaced.st_ino))
            unlink(backup);
    }
    state.backup = vx_backup_kind::none;
}
