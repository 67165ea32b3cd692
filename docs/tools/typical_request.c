/* exif-to-new-file SRC DST: writes the new JPEG file DST, holding the
 * start-of-image marker and the EXIF block of SRC (a JPEG or an MRW file).
 * DST must not exist yet; on any failure it is removed again. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vantix/vantix.h>

static int fail(const char *what, int code) {
    fprintf(stderr, "exif-to-new-file: %s: %s\n", what, exif_strerror(code));
    return 1;
}

/* The walk reports the first APP1 segment of a JPEG file, whatever it holds:
 * it is EXIF when "Exif" 0 0 follows its length field (2 bytes + 6 = 8), and
 * worth copying when more follows. */
static int first_app1_is_exif(MFILE *source, const block_locations *places) {
    if (places->exif_length < 8) return VX_ERR_NO_EXIF_HEADER;
    if (places->exif_offset > INT32_MAX - 2) return VX_ERR_SEEK;
    unsigned char head[6];
    uint32_t bytes_read = 0;
    int code = read_at_offset(source, 6, (int32_t)places->exif_offset + 2, head, &bytes_read);
    if (code != VX_OK) return code;
    if (memcmp(head, "Exif\0\0", 6) != 0) return VX_ERR_NO_EXIF_HEADER;
    return places->exif_length > 8 ? VX_OK : VX_ERR_NO_EXIF;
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

    /* 2. Find the blocks, and make sure there is an EXIF block to copy. An
     *    MRW source stays where the walk left it: exif_copy reads from there. */
    block_locations places;
    code = locate_image_blocks(source, type, &places);
    if (code == VX_OK && places.exif_offset == 0) code = VX_ERR_NO_EXIF;
    if (code == VX_OK && type == IFT_JPEG) code = first_app1_is_exif(source, &places);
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
