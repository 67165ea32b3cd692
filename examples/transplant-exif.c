/* transplant-exif EXIF_SRC IMAGE DST: makes DST a copy of the JPEG file IMAGE
 * whose EXIF segment is replaced by the EXIF block of EXIF_SRC (a JPEG or a
 * Minolta MRW file); an image without one gets it after its JFIF segment.
 * Every other byte of IMAGE is kept. An existing DST (IMAGE itself included)
 * is replaced only when the whole run succeeded. */
#include <stdio.h>

#include <vantix/vantix.h>

#include "example_support.h"

int main(int argc, char **argv) {
    if (argc != 4) return print_usage("transplant-exif EXIF_SRC IMAGE DST");
    init_global_options(0);

    const int code = vx_transplant_exif(argv[1], argv[2], argv[3], 0);
    if (code == VX_OK) return 0;
    /* The code tells what went wrong, not in which of the three files. */
    fprintf(stderr, "transplant-exif: %s into %s: %s\n", argv[1], argv[2], exif_strerror(code));
    return 1;
}
