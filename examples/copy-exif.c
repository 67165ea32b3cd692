/* copy-exif SRC DST: makes DST a new JPEG file holding the start-of-image
 * marker and the EXIF block of SRC (a JPEG or a Minolta MRW file). An
 * existing DST is replaced only when the whole copy succeeded. */
#include <stdio.h>

#include <vantix/vantix.h>

#include "example_support.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: copy-exif SRC DST\n");
        return 2;
    }
    const char *source_path = argv[1], *destination_path = argv[2];
    init_global_options(0);

    uint16_t type = IFT_UNKNOWN;
    MFILE *source = NULL;
    block_locations places;
    int code = open_and_locate(source_path, &type, &source, &places);
    if (code != VX_OK) return report_failure("copy-exif", source_path, code);
    code = check_exif_block(source, type, &places);
    if (code != VX_OK) {
        close_file(source);
        return report_exif_refusal("copy-exif", source_path, code);
    }

    example_output destination;
    code = open_output(&destination, destination_path, IFT_JPEG);
    if (code == VX_OK) code = exif_copy(source, type, &places, destination.handle);
    code = finish_output(&destination, code);
    close_file(source);
    if (code != VX_OK) return report_failure("copy-exif", destination_path, code);
    return 0;
}
