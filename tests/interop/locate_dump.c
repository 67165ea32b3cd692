/* Prints where locate_image_blocks finds the metadata blocks of an image
 * file, one "name offset length" line each, then the result code. */
#include <stdio.h>

#include <vantix/vantix.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: locate_dump IMAGE\n");
        return 2;
    }
    init_global_options(0);
    uint16_t type = IFT_UNKNOWN;
    MFILE *image = NULL;
    int code = open_image_file(argv[1], "rb", &type, &image);
    if (code != VX_OK) {
        printf("result %d\n", code);
        return 0;
    }
    block_locations places;
    code = locate_image_blocks(image, type, &places);
    close_file(image);
    if (code == VX_OK) {
        printf("exif %u %u\n", places.exif_offset, places.exif_length);
        printf("app13 %u %u\n", places.app13_offset, places.app13_length);
        printf("fpxr %u %u\n", places.fpxr_offset, places.fpxr_length);
    }
    printf("result %d\n", code);
    return 0;
}
