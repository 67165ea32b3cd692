// Created-file lists: allocated lists and the process-wide temp_files.
#include "vantix/files/file_lists.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "vantix/diag/alloc.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/diag/entry.hpp"

extern "C" {
VX_EXPORTED file_list temp_files;
}

namespace {

constexpr const char *list_tag = "CF";
// count, then 1000 entries of 101 bytes: 4 + 101000.
static_assert(sizeof(file_list) == 101004);

// The entries in use; a count outside 0..capacity is never trusted as an
// index: below 0 no entry is in use, above the capacity every one.
std::size_t entries_in_use(const file_list &list) {
    if (list.count <= 0) return 0;
    return std::min<std::size_t>(static_cast<std::size_t>(list.count), FILE_LIST_CAPACITY);
}

[[noreturn]] void stop() {
    std::exit(1);
}

} // namespace

file_list *vx::file_list_new(int32_t line) {
    auto *list = static_cast<file_list *>(vx::exif_malloc(sizeof(file_list), list_tag, line));
    if (!list) {
        vx::report_error("Error: Could not allocate memory for created file list\n");
        return nullptr;
    }
    list->count = 0;
    return list;
}

void vx::file_list_free(file_list *list) {
    vx::exif_mfree(list, list_tag);
}

char *vx::file_list_add(file_list *list, const char *name) {
    // The capacity comes first, so a full list stops even for a name that
    // is also too long.
    if (static_cast<uint32_t>(list->count) >= FILE_LIST_CAPACITY) {
        vx::report_error("Error: Max number of temp files created (%d) - exiting\n",
                         FILE_LIST_CAPACITY);
        stop();
    }
    const std::size_t length = std::strlen(name);
    if (length > FILE_LIST_NAME_MAX) {
        vx::report_error("Error: File name '%s' too long - exiting\n", name);
        stop();
    }
    char *entry = list->names[list->count];
    std::memcpy(entry, name, length + 1);
    ++list->count;
    return entry;
}

int vx::file_list_contains(const file_list *list, const char *name) {
    const std::string_view wanted{name};
    const std::size_t in_use = entries_in_use(*list);
    for (std::size_t i = 0; i < in_use; ++i) {
        const char *entry = list->names[i];
        if (std::string_view(entry, strnlen(entry, FILE_LIST_NAME_MAX + 1)) == wanted) return 1;
    }
    return 0;
}

char *vx::temp_file_add(const char *name) {
    return vx::file_list_add(&temp_files, name);
}

int vx::temp_file_known(const char *name) {
    return vx::file_list_contains(&temp_files, name);
}
