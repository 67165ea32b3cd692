/* extract-audio SRC DST.wav: writes the WAVE sound recording stored in the
 * FlashPix extension segments of the JPEG file SRC to DST.wav. An existing
 * DST.wav is replaced only when the whole extraction succeeded. */
#include <stdio.h>

#include <vantix/vantix.h>

#include "example_support.h"

int main(int argc, char **argv) {
    if (argc != 3) return print_usage("extract-audio SRC DST.wav");
    const char *source_path = argv[1], *destination_path = argv[2];
    init_global_options(0);

    uint16_t type = IFT_UNKNOWN;
    MFILE *source = NULL;
    block_locations places;
    int code = open_image(source_path, &type, &source);
    if (code == VX_OK) {
        code = locate_image_blocks(source, type, &places);
        /* No metadata block at all, or blocks without a recording. */
        if (code == VX_ERR_NO_EXIF || (code == VX_OK && places.audio_offset == 0))
            code = VX_ERR_NO_AUDIO;
        if (code != VX_OK) close_file(source);
    }
    if (code != VX_OK) return report_failure("extract-audio", source_path, code);

    /* The stream starts in the chunk the walk recorded; the later chunks of
     * the same stream follow in file order. */
    vx_output destination;
    code = vx_output_open(&destination, destination_path, IFT_WAVE, 0);
    if (code == VX_OK && places.audio_length > 0)
        code = copy_region(source, (int32_t)places.audio_offset, destination.handle, -1,
                           places.audio_length);
    if (code == VX_OK)
        code = extract_audio_stream(source, destination.handle, places.audio_stream,
                                    (int32_t)places.audio_next);
    code = vx_output_finish(&destination, code);
    close_file(source);
    if (code != VX_OK) return report_failure("extract-audio", destination_path, code);
    return 0;
}
