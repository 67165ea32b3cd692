// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/diag/entry.hpp"
#include "vantix/files/file_lists.hpp"
#include "vantix/files/file_names.hpp"
#include "vantix/files/file_status.hpp"

// Exposes the file name, file list and file status helpers under global names, adding no checks of
// their own. Several entries write through a caller's buffer without taking its size, so the
// caller must provide the room. The list entries work either on a list from file_list_new or on
// the one process-wide temp_files.
VX_ENTRY void numbered_name(const char *name, uint16_t n, char *out) {
    vx::numbered_name(name, n, out);
}

VX_ENTRY void insert_name_suffix(const char *name, const char *suffix, char *out) {
    vx::insert_name_suffix(name, suffix, out);
}

VX_ENTRY void replace_extension(const char *name, const char *extension, char *out) {
    vx::replace_extension(name, extension, out);
}

VX_ENTRY void name_extension(const char *name, char *out) {
    vx::name_extension(name, out);
}

VX_ENTRY void strip_extension(const char *name, char *out) {
    vx::strip_extension(name, out);
}

VX_ENTRY void split_dir(const char *path, char *dir_out, const char **rest_out) {
    vx::split_dir(path, dir_out, rest_out);
}

VX_ENTRY void replace_separators(char *text, char replacement, int also_spaces) {
    vx::replace_separators(text, replacement, also_spaces);
}

VX_ENTRY int make_temp_name(char *out) {
    return vx::make_temp_name(out);
}

// The line number is handed on to the allocator along with the list's tag. A null result means the
// allocation failed and was reported.
VX_ENTRY file_list *file_list_new(int32_t line) {
    return vx::file_list_new(line);
}

// Releases with the same tag that file_list_new allocated under.
VX_ENTRY void file_list_free(file_list *list) {
    vx::file_list_free(list);
}

// Returns a pointer to the copy inside the list, so it lasts no longer than the list. A full list
// or an overlong name ends the process with status 1 instead of returning.
VX_ENTRY char *file_list_add(file_list *list, const char *name) {
    return vx::file_list_add(list, name);
}

VX_ENTRY int file_list_contains(const file_list *list, const char *name) {
    return vx::file_list_contains(list, name);
}

VX_ENTRY char *temp_file_add(const char *name) {
    return vx::temp_file_add(name);
}

// Searches the list that temp_file_add fills, comparing whole names byte for byte, so "a.jpg" and
// "./a.jpg" are different entries.
VX_ENTRY int temp_file_known(const char *name) {
    return vx::temp_file_known(name);
}

VX_ENTRY uint32_t read_list_file(const char *path, char *buffer, uint32_t size) {
    return vx::read_list_file(path, buffer, size);
}

VX_ENTRY int path_kind(const char *path) {
    return vx::path_kind(path);
}

VX_ENTRY int file_exists(const char *path) {
    return vx::file_exists(path);
}

VX_ENTRY int32_t file_size(const char *path) {
    return vx::file_size(path);
}

VX_ENTRY char *current_dir(char *buffer) {
    return vx::current_dir(buffer);
}

VX_ENTRY int stdout_is_chardev(void) {
    return vx::stdout_is_chardev();
}

VX_ENTRY int rename_numbered(const char *old_path, char *new_path) {
    return vx::rename_numbered(old_path, new_path);
}

VX_ENTRY void make_backup_name(const char *name, const char *suffix, char *out) {
    vx::make_backup_name(name, suffix, out);
}
