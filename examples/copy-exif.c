/* copy-exif SRC DST: makes DST a new JPEG file holding the start-of-image
 * marker and the EXIF block of SRC (a JPEG or a Minolta MRW file). An
 * existing DST is replaced only when the whole copy succeeded. */
#include <stdio.h>

#include <vantix/vantix.h>

#include "example_support.h"

int main(int argc, char **argv) {
    if (argc != 3) return print_usage("copy-exif SRC DST");
    init_global_options(0);

    const int code = vx_copy_exif(argv[1], argv[2], 0);
    if (code == VX_OK) return 0;
    /* The code tells what went wrong, not in which file: the library's own
     * messages name the file when the system refused something. */
    fprintf(stderr, "copy-exif: %s to %s: %s%s\n", argv[1], argv[2], exif_strerror(code),
            refusal_note(code));
    return 1;
}
