// What an open safe output remembers until vx_output_finish. One block from
// the library's allocator (tag "OU"): this record, then its texts.
#pragma once

#include <array>
#include <climits>

#include <sys/types.h>

#include <vantix/vx_output.h>

// How the backup of a replaced file was made.
enum class vx_backup_kind {
    none,   // no backup (not asked for, or not made yet)
    linked, // a second hard link to the replaced file
    copied  // a copy, on a file system without hard links
};

struct vx_output_state {
    unsigned flags = 0;          // those of vx_output_open
    bool replaces = false;       // an existing regular file is replaced
    const char *shown = nullptr; // the destination as the caller gave it, for messages
    const char *final_path = ""; // the name the temporary file is renamed to
    int temp_slot = -1;          // the temporary file's slot; -1 when written in place
    char *temp_path = nullptr;   // the temporary file's name, in its slot
    dev_t temp_device = 0;       // the temporary file itself, to know it after a rename
    ino_t temp_inode = 0;

    // A device or FIFO: nothing to rename or remove.
    bool in_place() const { return temp_slot < 0; }
    bool keep_backup() const { return replaces && (flags & VX_OUTPUT_BACKUP) != 0; }
    bool keep_same() const { return replaces && (flags & VX_OUTPUT_KEEP_SAME) != 0; }
    bool syncs() const { return (flags & VX_OUTPUT_NO_SYNC) == 0; }

    vx_backup_kind backup = vx_backup_kind::none;
    std::array<char, PATH_MAX> backup_path{}; // the backup's name, once made
};
