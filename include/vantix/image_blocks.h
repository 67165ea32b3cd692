/* Locating metadata blocks in image files, audio extraction, EXIF copy. */
#ifndef VANTIX_IMAGE_BLOCKS_H
#define VANTIX_IMAGE_BLOCKS_H

#include <stdint.h>

#include "buffer_reader.h"
#include "mfile.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct block_locations {
    uint32_t exif_offset, exif_length;
    uint32_t fpxr_offset, fpxr_length;
    uint32_t app13_offset, app13_length;
    uint32_t audio_offset, audio_length;
    uint32_t audio_stream, audio_next;
} block_locations;

int locate_image_blocks(MFILE *handle, uint16_t type, block_locations *locations);
int find_mrw_exif(buffer_reader *reader, uint32_t *offset, uint32_t *length);
int32_t parse_fpxr_segment(MFILE *handle, uint32_t segment_length, uint32_t *data_offset,
                           uint32_t *chunk_offset, uint32_t *data_length);
int is_wave_audio(MFILE *handle, int32_t offset, int32_t length);
int match_bytes_here(MFILE *handle, const void *bytes, uint32_t n);
int extract_audio_stream(MFILE *source, MFILE *destination, uint32_t stream,
                         int32_t start_offset);
int exif_copy(MFILE *source, uint16_t source_type, const block_locations *locations,
              MFILE *destination);
int copy_region(MFILE *source, int32_t source_offset, MFILE *destination,
                int32_t destination_offset, uint32_t count);
int write_marker_and_copy(MFILE *source, MFILE *destination, uint16_t marker,
                          int32_t source_offset, uint32_t count);

#ifdef __cplusplus
}
#endif

#endif
