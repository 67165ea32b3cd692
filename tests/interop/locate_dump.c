/* Prints where locate_image_blocks finds the metadata blocks of an image
 * file, one "name offset length" line each, then the result code. Given a
 * second file name, it then makes the typical request's copy as well:
 * create_output_file (a new JPEG file) and exif_copy of the block found,
 * printing "copy CODE". */
#include <stdio.h>

#include <vantix/vantix.h>

static int copy_block(MFILE *image, uint16_t type, const block_locations *places,
                      const char *path) {
    MFILE *out = NULL;
    int code = create_output_file(path, IFT_JPEG, &out);
    if (code == VX_ERR_OPEN) return code;
    if (code == VX_OK) code = exif_copy(image, type, places, out);
    close_file(out);
    return code;
}

int main(int argc, char **argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: locate_dump IMAGE [COPY_OUT]\n");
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
    if (code == VX_OK) {
        printf("exif %u %u\n", places.exif_offset, places.exif_length);
        printf("app13 %u %u\n", places.app13_offset, places.app13_length);
        printf("fpxr %u %u\n", places.fpxr_offset, places.fpxr_length);
    }
    printf("result %d\n", code);
    if (argc == 3 && code == VX_OK && places.exif_offset != 0)
        printf("copy %d\n", copy_block(image, type, &places, argv[2]));
    close_file(image);
    return 0;
}
