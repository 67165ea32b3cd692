/* exif-to-new-file SRC DST: writes the new JPEG file DST, holding the
 * start-of-image marker and the EXIF block of SRC (a JPEG or an MRW file).
 * DST must not exist yet; on any failure it is removed again. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <vantix/vantix.h>

static int fail(const char *what, int code) {
    fprintf(stderr, "exif-to-new-file: %s: %s\n", what, exif_strerror(code));
    return 1;
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: exif-to-new-file SRC DST\n");
        return 2;
    }
    init_global_options(0); /* first: every other call reads the settings */

    /* 1. Open the source and learn its type. With result 10 the handle is
     *    handed out all the same, so it is closed here. */
    uint16_t type = IFT_UNKNOWN;
    MFILE *source = NULL;
    int code = open_image_file(argv[1], "rb", &type, &source);
    if (code == VX_ERR_SEEK) close_file(source);
    if (code != VX_OK) return fail(argv[1], code);

    /* 2. Find the blocks, and make sure there is an EXIF block to copy: the
     *    walk reports the first APP1 segment of a JPEG file whatever it
     *    holds. The check leaves an MRW source where the walk left it, where
     *    exif_copy reads from. */
    block_locations places;
    code = locate_image_blocks(source, type, &places);
    if (code == VX_OK) code = vx_exif_check(source, type, &places);
    if (code != VX_OK) {
        close_file(source);
        return fail(argv[1], code);
    }

    /* 3. Create the destination, only if it is new: create_output_file
     *    truncates whatever is there. */
    int fd = open(argv[2], O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        perror(argv[2]);
        close_file(source);
        return 1;
    }
    close(fd);
    MFILE *destination = NULL;
    code = create_output_file(argv[2], IFT_JPEG, &destination);

    /* 4. Write FF E1 and the block, close both files, check every step. */
    if (code == VX_OK) code = exif_copy(source, type, &places, destination);
    if (destination != NULL && mfclose(destination) != 0 && code == VX_OK) code = VX_ERR_WRITE;
    close_file(source);
    if (code != VX_OK) {
        remove(argv[2]); /* ours: made new above */
        return fail(argv[2], code);
    }
    return 0;
}
