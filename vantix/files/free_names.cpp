// Choosing names that no existing file holds: numbered rename targets and
// backup names.
#include "vantix/files/file_status.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vantix/diag/diag.hpp"
#include "vantix/files/file_names.hpp"
#include "vantix/files/name_numbers.hpp"
#include "vantix/files/path_is_free.hpp"

namespace {

using name_buffer = std::array<char, FILE_NAME_MAX + 1>;

// Writes into out the first of base's numbered names (1, 2, ... up to the
// highest number) that no file holds, and returns its number; one past the
// highest number when every one is taken, with out holding the last.
uint16_t first_free_numbered(const char *base, char *out) {
    uint16_t n = 1;
    for (; n <= vx::highest_number; ++n) {
        vx::numbered_name(base, n, out);
        if (vx::path_is_free(out)) break;
    }
    return n;
}

} // namespace

int vx::rename_numbered(const char *old_path, char *new_path) {
    if (vx::path_is_free(new_path)) return std::rename(old_path, new_path);
    // Every candidate comes from the caller's name, never from an earlier one.
    name_buffer candidate{};
    if (first_free_numbered(new_path, candidate.data()) > vx::highest_number) {
        errno = EEXIST;
        return -1;
    }
    const int result = std::rename(old_path, candidate.data());
    if (result == 0) std::memcpy(new_path, candidate.data(), std::strlen(candidate.data()) + 1);
    return result;
}

void vx::make_backup_name(const char *name, const char *suffix, char *out) {
    name_buffer backup{};
    vx::insert_name_suffix(name, suffix, backup.data());
    std::memcpy(out, backup.data(), std::strlen(backup.data()) + 1);
    if (vx::path_is_free(out)) return;

    // The last number was reached, whether its name turned out free or not.
    if (first_free_numbered(backup.data(), out) >= vx::highest_number)
        vx::report_warning("Warning: Maximum retry count for backup file reached, backup may "
                           "not be created for %s\n",
                           name);
}
