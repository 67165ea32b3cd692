/* File status queries, and names that do not collide with existing files. */
#ifndef VANTIX_FILE_STATUS_H
#define VANTIX_FILE_STATUS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A path counts as free only when its status query fails with ENOENT; a
 * path whose status can be read, or whose query fails in any other way
 * (a directory without search permission, say), counts as taken. */

/* Results of path_kind. */
enum {
    PATH_KIND_DIRECTORY = 0, /* mode has bit 040000: a directory, block device or socket */
    PATH_KIND_OTHER = 1,     /* any other path whose status could be read */
    PATH_KIND_DOT = 2,       /* exactly ".", not queried */
    PATH_KIND_DOT_DOT = 3,   /* exactly "..", not queried */
    PATH_KIND_UNKNOWN = 4    /* the status query failed */
};

/* What kind of path this is (values above). A failed query prints
 * "Error: file %s: can't determine file type: %s" (unless quiet). */
int path_kind(const char *path);

/* 0 when the path is free, 1 when it is taken. Prints nothing. */
int file_exists(const char *path);

/* The size of the path from its status, as a signed 32-bit number; 0 when
 * the path is free. A query that fails for another reason than ENOENT gives
 * -1, with errno as the query left it, so that a path that can't be
 * examined is not taken for an empty file. Prints nothing. */
int32_t file_size(const char *path);

/* Fills buffer (256 bytes) with the current working directory and returns
 * it; NULL when it does not fit or can't be found. Prints nothing. */
char *current_dir(char *buffer);

/* 1 when the status of standard output can be read and its whole mode word
 * is 020000 (a character device with no permission bits), else 0. */
int stdout_is_chardev(void);

/* Renames old_path to new_path (a 100-byte buffer) when that is free, else
 * to the first free of numbered_name(new_path, 1..99), which is then copied
 * into new_path. Returns 0 on success; -1 with errno as rename set it when
 * the rename fails (no further name is tried), or -1 with EEXIST when all 99
 * numbered names are taken. Prints nothing. */
int rename_numbered(const char *old_path, char *new_path);

/* Writes into out (100 bytes) the first free of insert_name_suffix(name,
 * suffix) and its numbered forms 1..99. When number 99 is reached, out holds
 * it, free or not, and "Warning: Maximum retry count for backup file
 * reached, backup may not be created for %s" names the given name (unless
 * no_warnings). Creates nothing. */
void make_backup_name(const char *name, const char *suffix, char *out);

#ifdef __cplusplus
}
#endif

#endif
