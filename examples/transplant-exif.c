/* transplant-exif EXIF_SRC IMAGE DST: makes DST a copy of the JPEG file IMAGE
 * whose own EXIF segment (its first APP1, if any) is replaced by the EXIF
 * block of EXIF_SRC (a JPEG or a Minolta MRW file). Without an APP1 in IMAGE,
 * the EXIF segment goes right after the start-of-image marker. An existing
 * DST (IMAGE itself included) is replaced only when the whole run succeeded. */
#include <stdio.h>

#include <vantix/vantix.h>

#include "example_support.h"

enum { SOI_LENGTH = 2, MARKER_LENGTH = 2 };

/* Copies IMAGE into DST around the new EXIF segment. */
static int write_image(MFILE *exif_source, uint16_t exif_type, const block_locations *exif_places,
                       MFILE *image, const block_locations *image_places, MFILE *destination) {
    /* Everything between the start marker and the image's own APP1 marker
     * (nothing when it has no APP1) stays in front of the EXIF segment. */
    uint32_t head_end = SOI_LENGTH;
    uint32_t tail_start = SOI_LENGTH;
    if (image_places->exif_offset != 0) {
        head_end = image_places->exif_offset - MARKER_LENGTH;
        tail_start = image_places->exif_offset + image_places->exif_length;
    }
    int code = VX_OK;
    /* A count of 0 would copy to the end, so an empty head is skipped. */
    if (head_end > SOI_LENGTH)
        code = copy_region(image, SOI_LENGTH, destination, -1, head_end - SOI_LENGTH);
    if (code == VX_OK) code = exif_copy(exif_source, exif_type, exif_places, destination);
    if (code == VX_OK) code = copy_region(image, (int32_t)tail_start, destination, -1, 0);
    return code;
}

int main(int argc, char **argv) {
    if (argc != 4) return print_usage("transplant-exif EXIF_SRC IMAGE DST");
    const char *exif_path = argv[1], *image_path = argv[2], *destination_path = argv[3];
    init_global_options(0);

    /* The EXIF source: an image whose EXIF block is worth copying. */
    uint16_t exif_type = IFT_UNKNOWN;
    MFILE *exif_source = NULL;
    block_locations exif_places;
    int code = open_image(exif_path, &exif_type, &exif_source);
    if (code == VX_OK) {
        code = locate_image_blocks(exif_source, exif_type, &exif_places);
        if (code == VX_OK) code = vx_exif_check(exif_source, exif_type, &exif_places);
        if (code != VX_OK) close_file(exif_source);
    }
    if (code != VX_OK) return report_failure("transplant-exif", exif_path, code);

    /* The image: a JPEG file, with or without metadata blocks. */
    uint16_t image_type = IFT_UNKNOWN;
    MFILE *image = NULL;
    block_locations image_places = {0};
    code = open_image(image_path, &image_type, &image);
    if (code == VX_OK) {
        if (image_type != IFT_JPEG) code = VX_ERR_NOT_JPEG;
        if (code == VX_OK) code = locate_image_blocks(image, image_type, &image_places);
        /* Only an EXIF segment is replaced: a first APP1 of another kind
         * (XMP) would be lost, and the image's own EXIF block kept after the
         * new one. One holding the identifier alone is EXIF all the same. */
        if (code == VX_OK)
            code = vx_exif_check(image, image_type, &image_places);
        else if (code == VX_ERR_NO_EXIF)
            image_places.exif_offset = 0;
        if (code == VX_ERR_NO_EXIF) code = VX_OK; /* it just has no APP1 */
        if (code != VX_OK) close_file(image);
    }
    if (code != VX_OK) {
        close_file(exif_source);
        return report_failure("transplant-exif", image_path, code);
    }

    vx_output destination;
    code = vx_output_open(&destination, destination_path, IFT_JPEG, 0);
    if (code == VX_OK)
        code = write_image(exif_source, exif_type, &exif_places, image, &image_places,
                           destination.handle);
    code = vx_output_finish(&destination, code);
    close_file(image);
    close_file(exif_source);
    if (code != VX_OK) return report_failure("transplant-exif", destination_path, code);
    return 0;
}
