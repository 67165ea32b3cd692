/* put-exif IMAGE EXIF-BLOCK-FILE [DEST]: puts the EXIF block held in
 * EXIF-BLOCK-FILE (an APP1 payload: "Exif" 0 0, then the TIFF data that
 * `exiftool -b -EXIF` writes) into the JPEG file IMAGE, in place of its own
 * EXIF segment, and writes the result to DEST (IMAGE itself without it).
 * DEST is replaced only when the whole run succeeded. */
#include <stdio.h>

#include <vantix/vantix.h>

#include "example_support.h"

/* One segment holds 65,533 bytes; one more tells a block too long. */
enum { BLOCK_ROOM = 65534 };

int main(int argc, char **argv) {
    if (argc != 3 && argc != 4) return print_usage("put-exif IMAGE EXIF-BLOCK-FILE [DEST]");
    const char *image = argv[1], *block_path = argv[2];
    const char *destination = argc == 4 ? argv[3] : image;
    init_global_options(0);

    static unsigned char block[BLOCK_ROOM];
    FILE *in = fopen(block_path, "rb");
    if (in == NULL) {
        perror(block_path);
        return 1;
    }
    const size_t length = fread(block, 1, sizeof block, in);
    const int read_failed = ferror(in);
    fclose(in);
    if (read_failed) {
        fprintf(stderr, "put-exif: %s: read error\n", block_path);
        return 1;
    }

    const int code = vx_put_exif(image, block, length, destination, 0);
    if (code == VX_OK) return 0;
    fprintf(stderr, "put-exif: %s into %s: %s\n", block_path, image, exif_strerror(code));
    return 1;
}
