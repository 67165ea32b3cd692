/* IPTC datasets of an image file or IIM stream. */
#ifndef VANTIX_VX_IPTC_H
#define VANTIX_VX_IPTC_H

#include <stddef.h>
#include <stdint.h>

#include "common.h"

#include "datetime.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The datasets read from one IIM stream; opaque. */
typedef struct vx_iptc vx_iptc;

/* One dataset: record:number, and its value's `size` bytes as stored
 * (valid until vx_iptc_free; not terminated). */
typedef struct vx_iptc_dataset {
    uint8_t record, number;
    uint32_t size;
    const unsigned char *value;
} vx_iptc_dataset;

/* Reads the IPTC datasets of the image file `path` into a new *iptc (free it
 * with vx_iptc_free; *iptc is NULL after any failure):
 * - JPEG: the first run of consecutive APP13 segments that open with
 *   "Photoshop 3.0" 0, their payloads after that identifier joined into one
 *   blob of image resources; the data of every IPTC resource (0x0404) of the
 *   blob, joined in stored order, is the IIM stream. Other APP13 segments
 *   after the run are not read. A resource that does not fit the blob ends
 *   its walk with a warning; the resources before it are kept.
 * - TIFF: the IPTC entry (33723) of IFD0, of type UNDEFINED, BYTE or LONG;
 *   its bytes are the IIM stream. The file is read through vx_exif_read,
 *   whose results it gives when it fails.
 * Then the stream is parsed as vx_iptc_parse does, with its results.
 *   VX_ERR_NO_METADATA  no such APP13 run or IPTC resource or entry, or a
 *                       file type other than JPEG and TIFF; no message;
 *   VX_ERR_NOT_JPEG     a JPEG file whose segments break before any APP13
 *                       run (with its message);
 *   VX_ERR_OPEN, VX_ERR_NOT_IMAGE  from opening and identifying the file;
 *   VX_ERR_READ, VX_ERR_SEEK, VX_ERR_END_OF_DATA  from reading it;
 *   VX_ERR_NO_MEMORY    (after the allocator's message);
 *   VX_ERR_INVALID_VALUE  a NULL argument.
 * Reads only the segments' markers and lengths and the APP13 payloads of
 * the run; the file is closed on every way out. */
VX_NODISCARD int vx_iptc_read(const char *path, vx_iptc **iptc);

/* Parses a bare IIM stream (`length` bytes at `iim`) into a new *iptc, which
 * holds a copy of the stream: the caller's bytes may go at once. Datasets
 * are 1C, record, number, a 2-byte big-endian length and the value; a
 * length with its high bit set is the extended form, its low 15 bits the
 * count (1..4) of big-endian length bytes that follow. Datasets are kept in
 * stored order, repeats included (Keywords), unknown ones raw.
 * Bytes other than 1C between datasets are skipped up to the next 1C: zero
 * bytes (the padding writers leave) silently, others with one warning. A
 * dataset whose header or value runs past the end, or whose extended length
 * counts 0 or more than 4 bytes, ends the stream: the datasets before it are
 * kept, with a warning.
 *   VX_OK               also for an empty stream or one of zero bytes alone
 *                       (no datasets);
 *   VX_ERR_IPTC_FORMAT  the stream holds other bytes but no dataset can be
 *                       read (with its message);
 *   VX_ERR_NO_MEMORY    (after a message), also for a stream too large for
 *                       one block of the allocator;
 *   VX_ERR_INVALID_VALUE  iptc NULL, or iim NULL with a length.
 * Memory: one block, sized by the datasets counted in the bytes present. */
VX_NODISCARD int vx_iptc_parse(const void *iim, size_t length, vx_iptc **iptc);

/* Releases what vx_iptc_read or vx_iptc_parse made; NULL is ignored. */
void vx_iptc_free(vx_iptc *iptc);

/* The number of datasets; 0 for NULL. */
size_t vx_iptc_count(const vx_iptc *iptc);

/* Dataset `index` (0 .. count - 1) in stored order; NULL beyond them or for
 * a NULL iptc. */
const vx_iptc_dataset *vx_iptc_dataset_at(const vx_iptc *iptc, size_t index);

/* The first dataset record:number in stored order, or NULL. */
const vx_iptc_dataset *vx_iptc_find(const vx_iptc *iptc, uint8_t record, uint8_t number);

/* The name of dataset record:number of the envelope (1) and application (2)
 * records of IIM 4.2, as the common metadata tools spell it ("Keywords",
 * "By-line", "Caption-Abstract", "CodedCharacterSet"...), or NULL for any
 * other. A static text. */
const char *vx_iptc_dataset_name(uint8_t record, uint8_t number);

/* The value of `dataset` (one of iptc's) as text in the command-line
 * character set, terminated, into `out` of `size` bytes. The value ends at
 * its first 0 byte. It is converted from UTF-8 when iptc's CodedCharacterSet
 * (1:90) is ESC % G (1B 25 47), else from the IPTC character set in force
 * (global_options.cs_iptc; copied as it is when that is unknown). Invalid
 * input stops the conversion with its warning, keeping what came before.
 *   VX_ERR_TEXT_TOO_LONG  the text did not fit (size 0 included): out holds
 *                         the whole characters that did, and the conversion
 *                         has warned;
 *   VX_ERR_NO_MEMORY      a text that filled `out` exactly could not be
 *                         measured (after the allocator's message);
 *   VX_ERR_INVALID_VALUE  a NULL argument, out NULL with a size, or a
 *                         dataset that is not one of iptc's. */
VX_NODISCARD int vx_iptc_text(const vx_iptc *iptc, const vx_iptc_dataset *dataset, char *out,
                              size_t size);

/* The picture's creation date: DateCreated (2:55, CCYYMMDD) and, when
 * present, TimeCreated (2:60, HHMMSS+HHMM or -HHMM, or HHMMSS alone), the
 * first of each, into *date. Each field is range-checked as
 * parse_date_time does (month and day 00, "unknown" in IIM, pass); the day
 * order is never guessed. Without TimeCreated the record holds a date alone
 * (hour -1, zone DT_NO_ZONE).
 *   VX_ERR_FIELD_ABSENT   no DateCreated;
 *   VX_ERR_DATE_FORMAT    either value not in its form or out of range;
 *                         *date is unchanged;
 *   VX_ERR_INVALID_VALUE  a NULL argument.
 * Prints nothing. */
VX_NODISCARD int vx_iptc_date(const vx_iptc *iptc, exif_date_time *date);

#ifdef __cplusplus
}
#endif

#endif
