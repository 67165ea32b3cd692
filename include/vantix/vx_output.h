/* Output files that replace their destination only when the whole run
 * succeeded: a failed run never loses the file that was there. */
#ifndef VANTIX_VX_OUTPUT_H
#define VANTIX_VX_OUTPUT_H

#include <stdint.h>

#include "common.h"

#include "mfile.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of vx_output_open. */
enum vx_output_flag {
    /* Keep the file a successful run replaces under its backup name: the
     * file's own name with "_bak" before its extension ("photo.jpg" ->
     * "photo_bak.jpg"), or the first free of its numbered forms
     * "photo_bak(1).jpg" .. "photo_bak(99).jpg" (the rules of
     * make_backup_name, applied to the file's own name, never to a
     * directory's, and without its 99-character limit: the backup's own
     * name may have up to NAME_MAX characters and its whole path up to
     * PATH_MAX - 1). Ignored when there is nothing to replace: a new file, a
     * destination written in place. vx_output_backup_name tells the name. */
    VX_OUTPUT_BACKUP = 1u,
    /* No fsync of the temporary file, of a backup copy or of the directory:
     * for a tool that writes many files and syncs once itself (syncfs(2),
     * sync(2)). The rename still happens only after every write and the
     * close succeeded, so a failed run still leaves the destination as it
     * was; only a system crash soon after may find the new file empty or
     * the old name still in place. */
    VX_OUTPUT_NO_SYNC = 2u,
    /* When the new content equals the replaced file byte for byte, keep the
     * old file (same inode, same modification and change times; its access
     * time too where the caller owns it) and remove the temporary file: no
     * rename, no backup, result VX_OK. Ignored for a new file and for a
     * destination written in place. */
    VX_OUTPUT_KEEP_SAME = 4u
};

/* The library's bookkeeping of one output, opaque to callers. */
struct vx_output_state;

/* An output being written. `handle` is the file to write, open for reading
 * and writing ("wb+") and positioned after the start marker for IFT_JPEG;
 * NULL when no output is open. `state` is the library's: it may change
 * between versions without changing this record's layout. */
typedef struct vx_output {
    MFILE *handle;
    struct vx_output_state *state;
} vx_output;

/* Opens an output for the destination `path`: a file of image type `type`
 * (as create_output_file: for IFT_JPEG the start-of-image marker 0xFF 0xD8
 * is written first) that vx_output_finish puts in place.
 * - A regular file, or a name where nothing is yet, is written to a new
 *   temporary file in the same directory, made exclusively (never an
 *   existing file or link; named as make_temp_name names them). It gets the
 *   permissions of the file it replaces, and its owner where the system
 *   allows, or those a plain create gives a new file (0666 less the umask);
 *   until then it is private (the umask is set to 077 for the moment of its
 *   creation: the library runs in one thread). Its name is known to
 *   vx_output_cleanup until the finish. Other attributes (ACLs,
 *   extended attributes) are not copied, and other hard links of a replaced
 *   file keep its old content: the name gets a new file. A file the caller
 *   may not write (as a plain open for writing would tell) is refused, and
 *   so is a file in a directory where no new file can be made.
 * - Through a symbolic link (or a chain of them, at most 40), the file the
 *   last one names is replaced or made; the links stay.
 * - Anything else that exists (a device, a FIFO) is opened in place "wb+"
 *   as create_output_file opens it, and never renamed or removed.
 * - A directory is refused before anything is written.
 * Results:
 *   VX_OK         `out->handle` is open; call vx_output_finish.
 *   VX_ERR_OPEN   refused or not creatable: "Error: Can't open file %s: %s"
 *                 with the path as given and the system text (a directory:
 *                 "Is a directory"; flags other than those above: "Invalid
 *                 argument"; no memory for the bookkeeping, tag "OU": "Cannot
 *                 allocate memory"; a path of PATH_MAX bytes or more, or a
 *                 temporary name that would reach it: "File name too long";
 *                 64 temporary files already open, see vx_output_cleanup:
 *                 "Too many open files").
 *   VX_ERR_WRITE  the start marker was refused: "Error: Can't write to file
 *                 %s: %s" with the path as given and the system text.
 *   VX_ERR_CREATE with VX_OUTPUT_BACKUP, the backup name of an existing file
 *                 would have an own name over NAME_MAX characters, or a path
 *                 of PATH_MAX bytes or more: "Error: Can't keep a backup of
 *                 %s: File name too long". Refused, not cut.
 * On every failure the open has already released what it took and removed
 * the temporary file; `out->handle` is NULL. Messages go to stderr unless
 * global_options.quiet is set. `out` and `path` must not be NULL; whatever
 * `out` held is overwritten, so finish an output before opening another
 * into the same record. */
VX_NODISCARD int vx_output_open(vx_output *out, const char *path, uint16_t type, unsigned flags);

/* Ends the output opened into `out` for a run whose result so far is `code`
 * (0: every step succeeded), and returns the final result.
 * - With code 0: a write the caller did not check that failed (the
 *   handle's error indicator), the flush, the temporary file's fsync (not
 *   with VX_OUTPUT_NO_SYNC) and the close are checked, each failing with
 *   VX_ERR_WRITE after "Error: Can't write to file %s: %s". With
 *   VX_OUTPUT_KEEP_SAME, content equal to the replaced file's ends the run
 *   here with VX_OK, the old file untouched. Then, with VX_OUTPUT_BACKUP,
 *   the replaced file gets its backup name (see below); then the temporary
 *   file is renamed over the destination (VX_ERR_RENAME after "Error: Can't
 *   replace %s: %s" when that fails) and the directory is synced, so that
 *   the new name survives a crash (best effort: the file is in place either
 *   way). A rename reported as failed after which the destination is the
 *   temporary file itself (same device and inode: a network file system
 *   that lost the reply) has taken effect, and is a success.
 * - With any other code, or a failure above: the temporary file is removed
 *   and the destination is left as it was, byte for byte. The result is the
 *   first failure: `code` itself when nonzero. A caller's failed write
 *   has its own message (write_data's, copy_file_data's); the finish adds
 *   none.
 * A destination written in place is only flushed and closed (no fsync, as
 *   a device or FIFO may refuse one; nothing to rename or remove).
 * The backup is made so that no step can lose either file, and so that no
 *   backup name ever holds a cut file: the replaced file gets its backup
 *   name as a second hard link, and only then is the temporary file renamed
 *   over it; the backup's name is synced before the rename, and when that
 *   sync fails nothing is replaced (VX_ERR_CREATE, the backup removed). A
 *   name already taken is never overwritten: each candidate is claimed by
 *   the link itself, which fails on a taken name, and the next is tried. On
 *   a file system without hard links (EPERM, EOPNOTSUPP, ENOSYS, EMLINK: FAT
 *   and exFAT) the backup is a copy, written to a temporary file made as
 *   the output's own (exclusively, with the file's permissions and owner
 *   where allowed), synced, and only then renamed onto the first free name
 *   with renameat2(RENAME_NOREPLACE), which fails on a taken one. Where the
 *   system has no such rename, the name is checked to be free just before a
 *   plain rename: a file another process makes under that very name in
 *   between would be replaced (the one window; the library's own runs never
 *   race there). A run stopped during the copy leaves a temporary file, not
 *   a backup. When no backup can be made (all 100 names taken, no
 *   permission, no space), the result is VX_ERR_CREATE after "Error: Can't
 *   keep a backup of %s: %s" and nothing is replaced; when the rename fails
 *   after the backup was made, the backup is removed again.
 * Afterwards `out` holds no output (handle and state NULL); a second call
 *   does nothing. Called after a failed open, or on a zeroed record, it does
 *   nothing and returns `code`, or VX_ERR_OPEN for a code of 0: nothing was
 *   written. Messages name the path as given to vx_output_open and go to
 *   stderr unless global_options.quiet is set. */
VX_NODISCARD int vx_output_finish(vx_output *out, int code);

/* The path of the backup the last finished output made: the directory of
 * the replaced file (the file a symbolic link led to) and the backup's own
 * name, e.g. "dir/photo_bak(1).jpg". NULL when that finish made none (no
 * VX_OUTPUT_BACKUP, a new file, content kept with VX_OUTPUT_KEEP_SAME, a
 * failed run) and while `out` holds an open output, whose backup is made at
 * its finish; `out` may be NULL. The text is the library's, valid until the
 * next vx_output_open or vx_output_finish of any record. */
const char *vx_output_backup_name(const vx_output *out);

/* Removes the temporary files of every output open at this moment: each
 * output's own, and a backup copy being written. Nothing else: never a
 * destination, a backup or a file of another process. Async-signal-safe (it
 * reads a fixed table and calls only unlink), so that a tool's handler of
 * SIGINT, SIGTERM, SIGHUP or SIGPIPE can call it before the process ends;
 * the names are published to the table only once their files exist, with
 * signals held around the creation, so a signal never finds a file made
 * but not yet known. Returns the number of files removed. The outputs stay
 * open: finishing one afterwards fails (its temporary file is gone) and
 * leaves its destination as it was. After a fork, the child sees the
 * parent's table: a child that calls it removes the parent's files. */
int vx_output_cleanup(void);

#ifdef __cplusplus
}
#endif

#endif
