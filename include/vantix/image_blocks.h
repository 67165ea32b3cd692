/* Locating metadata blocks in image files, audio extraction, EXIF copy. */
#ifndef VANTIX_IMAGE_BLOCKS_H
#define VANTIX_IMAGE_BLOCKS_H

#include <stdint.h>

#include "common.h"

#include "buffer_reader.h"
#include "mfile.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Where the metadata blocks of an image file lie. Offsets are file offsets,
 * 0 when the block was not found. For a JPEG file: the length-field offset
 * and length value of the first APP1 segment (exif_), of the first FlashPix
 * extension segment with the length values (+ 2 after the first) of the
 * later ones added (fpxr_), of the last APP13 segment (app13_); the audio
 * bytes of the chunk that starts a WAVE stream, its stream index and the
 * offset of the marker after its segment (audio_). For an MRW file: exif_
 * gives the TTW block's data and length, the rest is 0. After an error
 * result the fields mean nothing.
 * What exif_offset points at: in a JPEG file, the length field of the first
 * APP1 segment whatever it holds; the walk does not look inside, so that may
 * be an EXIF block, an XMP packet (the EXIF block then in a later APP1, which
 * is not reported) or an empty segment (exif_length 2). A caller that needs
 * EXIF data checks that exif_length is above 8 and that the 6 bytes at
 * exif_offset + 2 are "Exif" 0 0. In an MRW file, the TIFF data itself, with
 * no identifier in front (exif_copy adds it); exif_length 0 is an empty
 * block. */
typedef struct block_locations {
    uint32_t exif_offset, exif_length;
    uint32_t fpxr_offset, fpxr_length;
    uint32_t app13_offset, app13_length;
    uint32_t audio_offset, audio_length;
    uint32_t audio_stream, audio_next;
} block_locations;

/* Fills `locations` for a JPEG (IFT_JPEG) or MRW (IFT_MRW) file.
 * JPEG: walks the markers from offset 2; returns VX_OK as soon as EXIF,
 * FlashPix and APP13 are all known, or at SOS when at least one is (the
 * handle is then just after the SOS marker); VX_ERR_NO_EXIF at SOS with
 * none; VX_ERR_END_OF_DATA when the file ends before SOS; VX_ERR_SEEK when a
 * seek fails. Every marker but SOS is taken to have a length; each step
 * moves at least 2 bytes forward.
 * MRW (handle at offset 0): reads up to 2,048 bytes into a work buffer
 * (tag "MR"); VX_OK with the handle at exif_offset, VX_ERR_NO_EXIF without a
 * TTW block, VX_ERR_SEEK when the seek there fails, VX_ERR_READ when nothing
 * can be read, VX_ERR_NO_MEMORY when the work buffer can't be allocated.
 * Any other type: VX_ERR_NOT_RECOGNISED_EXIF. */
VX_NODISCARD int locate_image_blocks(MFILE *handle, uint16_t type, block_locations *locations);

/* Walks the MRW block list in a reader over the file's first bytes (base
 * offset 0), up to header length + 4 (a true sum). Returns VX_OK with the
 * TTW block's data offset and length, or VX_ERR_NO_EXIF (no TTW block, a
 * header length of 4 or less, or a block or block header that runs past the
 * buffer). */
VX_NODISCARD int find_mrw_exif(buffer_reader *reader, uint32_t *offset, uint32_t *length);

/* Reads the FlashPix extension header of an APP2 segment whose length field
 * has just been read. Returns -1 (not FlashPix: length value 12 or less,
 * short read, wrong identifier or version), -2 (FlashPix, not stream data),
 * or the stream index. The outputs are 0 unless set: chunk_offset for any
 * stream chunk; for a chunk offset above 0 (signed) the data at the current
 * offset, length value - 15 bytes; for a chunk at 0 (or below) with a
 * property set header, the data 28 bytes further, length value - 43 bytes.
 * A data length that would be negative is 0. The handle's position
 * afterwards is undefined. */
VX_NODISCARD int32_t parse_fpxr_segment(MFILE *handle, uint32_t segment_length,
                                        uint32_t *data_offset, uint32_t *chunk_offset,
                                        uint32_t *data_length);

/* 1 when "RIFF" and "WAVE" lie at bytes 0-3 and 8-11 of `offset`, in a
 * stretch of `length` bytes (0 without looking when length < 12). Moves the
 * handle. */
int is_wave_audio(MFILE *handle, int32_t offset, int32_t length);

/* 1 when the next n bytes from the current position equal `bytes` (always
 * for n 0); the position is restored. n above 100 is an assertion stop. */
int match_bytes_here(MFILE *handle, const void *bytes, uint32_t n);

/* Copies to `destination` the data of every later chunk (chunk offset above
 * 0) of FlashPix stream `stream`, in file order, scanning the markers from
 * `start_offset` (audio_next) to SOS. The first chunk is the caller's: copy
 * audio_length bytes from audio_offset with copy_region first.
 * Returns VX_OK at SOS; VX_ERR_SEEK when a seek fails or the file ends
 * before SOS; the copy's code (VX_ERR_END_OF_DATA, VX_ERR_SEEK,
 * VX_ERR_WRITE) when a chunk copy fails. */
VX_NODISCARD int extract_audio_stream(MFILE *source, MFILE *destination, uint32_t stream,
                                      int32_t start_offset);

/* Writes the APP1 segment of a source's EXIF block at the destination's
 * position: IFT_JPEG: FF E1 and exif_length bytes from exif_offset; IFT_MRW
 * (source still where locate_image_blocks left it): FF E1, exif_length + 8
 * big-endian, "Exif" 0 0, then exif_length bytes of TTW data. Returns VX_OK,
 * or
 *   VX_ERR_NO_EXIF        exif_length is 0: nothing is written (no EXIF
 *                         block to copy);
 *   VX_ERR_EXIF_TOO_LONG  MRW data longer than 65,527 bytes (only FF E1
 *                         written);
 *   VX_ERR_SEEK           a JPEG exif_offset above 2^31 - 1, or a failed
 *                         seek;
 *   VX_ERR_NOT_RECOGNISED_EXIF  a source type other than IFT_JPEG and
 *                         IFT_MRW, after the message (only FF E1 written);
 *   VX_ERR_END_OF_DATA, VX_ERR_WRITE  from the copy or the writes.
 * What was written stays. */
VX_NODISCARD int exif_copy(MFILE *source, uint16_t source_type, const block_locations *locations,
                           MFILE *destination);

/* Seeks each file to its offset (a negative one leaves it where it is),
 * then copy_file_data: count bytes, or to the end of the source for 0.
 * Returns VX_OK, VX_ERR_END_OF_DATA, VX_ERR_SEEK or VX_ERR_WRITE, or
 * VX_ERR_READ when a copy to the end meets a read error. */
VX_NODISCARD int copy_region(MFILE *source, int32_t source_offset, MFILE *destination,
                             int32_t destination_offset, uint32_t count);

/* Writes `marker` big-endian, then copy_region(source, source_offset,
 * destination, -1, count). Returns VX_ERR_WRITE when the marker can't be
 * written, else copy_region's result. */
VX_NODISCARD int write_marker_and_copy(MFILE *source, MFILE *destination, uint16_t marker,
                                       int32_t source_offset, uint32_t count);

#ifdef __cplusplus
}
#endif

#endif
