// What an open safe output remembers until vx_output_finish. One block from
// the library's allocator (tag "OU"): this record, then its texts.
#pragma once

#include <array>

#include <vantix/vx_output.h>

#include "vantix/files/file_names.hpp"

// How the backup of a replaced file was made.
enum class vx_backup_kind {
    none,   // no backup (not asked for, or not made yet)
    linked, // a second hard link to the replaced file
    copied  // a copy, on a file system without hard links
};

struct vx_output_state {
    bool keep_backup = false;    // VX_OUTPUT_BACKUP, and an existing regular file is replaced
    const char *shown = nullptr; // the destination as the caller gave it, for messages
    const char *final_path = ""; // the name the temporary file is renamed to
    char *temp_path = nullptr;   // the temporary file; empty when written in place

    // A device or FIFO: nothing to rename or remove.
    bool in_place() const { return temp_path[0] == '\0'; }
    vx_backup_kind backup = vx_backup_kind::none;
    std::array<char, FILE_NAME_MAX + 1> backup_path{}; // the backup's name, once made
};
