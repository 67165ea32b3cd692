/* EXIF blocks: whether the block the walk located is one, and what it holds:
 * its entries, their names and typed values, the picture's dates. */
#ifndef VANTIX_VX_EXIF_H
#define VANTIX_VX_EXIF_H

#include <stddef.h>
#include <stdint.h>

#include "common.h"

#include "datetime.h"
#include "image_blocks.h"
#include "mfile.h"

#ifdef __cplusplus
extern "C" {
#endif

/* VX_OK when the EXIF place that locate_image_blocks found in `handle` (a
 * file of type `type`, with `places` as the walk filled it) holds EXIF data
 * worth copying:
 * - IFT_JPEG: the first APP1 segment (the only one the walk reports)
 *   carries "Exif" 0 0 after its length field and more after that, so its
 *   length value is above 8. The identifier is read from the file; the
 *   handle's position is restored afterwards.
 * - IFT_MRW: the TTW block is not empty. Nothing is read and the handle is
 *   not touched, so exif_copy still finds it where the walk left it.
 * Otherwise:
 *   VX_ERR_NO_EXIF         no EXIF place (exif_offset 0), an MRW TTW block
 *                          of length 0, or a JPEG APP1 segment holding the
 *                          identifier and nothing more;
 *   VX_ERR_NO_EXIF_HEADER  a JPEG APP1 segment that is not an EXIF block:
 *                          an XMP packet, an empty segment, a segment too
 *                          short for the identifier. A later APP1 segment
 *                          holding EXIF data is not looked for.
 *   VX_ERR_NOT_RECOGNISED_EXIF  a type other than IFT_JPEG and IFT_MRW;
 *   VX_ERR_SEEK            the handle's position could not be told or
 *                          restored, or the identifier's offset lies beyond
 *                          2^31 - 1;
 *   VX_ERR_READ, VX_ERR_END_OF_DATA  from reading the identifier
 *                          (read_at_offset, with its message for a read
 *                          error).
 * Prints nothing else. */
VX_NODISCARD int vx_exif_check(MFILE *handle, uint16_t type, const block_locations *places);

/* ---- The entries of an EXIF block ---------------------------------------- */

/* The image file directories an entry can come from. */
enum vx_ifd { VX_IFD_0 = 0, VX_IFD_1 = 1, VX_IFD_EXIF = 2, VX_IFD_GPS = 3, VX_IFD_INTEROP = 4 };

/* TIFF field types as stored (TIFF 6.0, and EXIF 3.0's UTF-8). */
enum vx_exif_type {
    VX_TYPE_BYTE = 1,
    VX_TYPE_ASCII = 2,
    VX_TYPE_SHORT = 3,
    VX_TYPE_LONG = 4,
    VX_TYPE_RATIONAL = 5,
    VX_TYPE_SBYTE = 6,
    VX_TYPE_UNDEFINED = 7,
    VX_TYPE_SSHORT = 8,
    VX_TYPE_SLONG = 9,
    VX_TYPE_SRATIONAL = 10,
    VX_TYPE_FLOAT = 11,
    VX_TYPE_DOUBLE = 12,
    VX_TYPE_IFD = 13,
    VX_TYPE_UTF8 = 129
};

/* The entries read from one EXIF block; opaque. One allocation of the
 * library's allocator (tag "EX") holds the record, its entries and the bytes
 * their values point into. */
typedef struct vx_exif vx_exif;

/* One entry. */
typedef struct vx_exif_entry {
    unsigned ifd;               /* enum vx_ifd */
    uint16_t tag, type;         /* TIFF field type as stored, 1..13, EXIF 3.0's 129 */
    uint32_t count;             /* as stored */
    const unsigned char *value; /* the value's bytes as stored (the block's byte order),
                                   valid until vx_exif_free */
    uint32_t size;              /* count x the type's size; 0 where the type is unknown */
} vx_exif_entry;

/* A RATIONAL or SRATIONAL value, as stored: the denominator may be 0. */
typedef struct vx_rational {
    int64_t numerator;
    int64_t denominator;
} vx_rational;

/* The EXIF entries of the image file `path` into a new record in *exif,
 * which the caller frees with vx_exif_free. The file is opened and
 * identified as every request does (open_image_file); then by its type:
 * - JPEG: the first APP1 segment whose payload starts "Exif" 0 0, among the
 *   first 16 APP1 segments before SOS (an XMP packet may come first). Only
 *   the markers and that payload are read; the payload is parsed where the
 *   stream already holds it, or else read into a buffer (tag "ER").
 *   Where the file's first 16 KiB hold every segment up to that APP1 (or up
 *   to SOS, where there is none), it is read the short way instead, with the
 *   same results and messages: one open that does not wait, one positioned
 *   read of those 16 KiB (and one more of the rest of a payload that runs on
 *   past them, into a buffer "ER"), one close. Anything that can't seek (a
 *   FIFO, a pipe, a terminal) is then closed unread, and refused as
 *   open_image_file refuses it; a writer waiting to open a FIFO is let go.
 * - MRW: the TTW block, whose length is checked against the file's size
 *   before anything is read.
 * - TIFF: the file is the TIFF structure, IFD0 at its header's offset. Only
 *   the header, each IFD's table and the values stored outside the tables
 *   are read, each offset and size proven inside the file first; the record
 *   holds those bytes (no more in all than the file's size: a value beyond
 *   that budget, which only overlapping values can claim, is skipped with a
 *   warning). A TIFF file's IFD1 describes an image of the file, not a
 *   thumbnail inside a block: vx_exif_thumbnail gives VX_ERR_NO_THUMBNAIL.
 * The block is walked as vx_exif_parse walks it, with its results, messages
 * and warnings. The file is closed on every way out.
 * Results: VX_OK; VX_ERR_INVALID_VALUE (a NULL argument); VX_ERR_OPEN,
 * VX_ERR_NOT_IMAGE, VX_ERR_SEEK (open_image_file's); VX_ERR_NOT_RECOGNISED_EXIF
 * (another image type); VX_ERR_NO_EXIF (a JPEG file without an EXIF APP1
 * segment before SOS or its end, an MRW file without a TTW block or with an
 * empty one); VX_ERR_NOT_JPEG ("Error: File is not a valid JPEG file": a
 * broken segment, with no EXIF APP1 segment before it); VX_ERR_END_OF_DATA
 * (a block or a TIFF piece cut off by the file's end), VX_ERR_READ,
 * VX_ERR_SEEK; VX_ERR_NO_MEMORY. *exif is NULL after a failure. */
VX_NODISCARD int vx_exif_read(const char *path, vx_exif **exif);

/* The entries of an EXIF block in memory: `length` bytes starting "Exif" 0 0
 * (an APP1 segment's payload) or with a TIFF header ("II" 42 0 or
 * "MM" 0 42). The block is copied once into the record and every value points
 * into the copy: the caller's block may go as soon as the call returns.
 * The IFDs form a fixed graph, walked once, each kind at most once:
 * IFD0 {0x8769 -> Exif, 0x8825 -> GPS, next -> IFD1}, Exif {0xA005 ->
 * Interop}; IFD1's next pointer and any other link are not followed. The
 * entries come in the order IFD0, Exif, GPS, Interop, IFD1, each IFD's in
 * stored order; the pointer entries are entries too. A value of up to 4
 * bytes points into the entry's own value field. Maker notes stay one
 * UNDEFINED entry, not decoded.
 * Hostile blocks, case by case:
 *   VX_ERR_NO_EXIF_HEADER   neither "Exif" 0 0 nor "II"/"MM" at the start
 *                           (an empty block included);
 *   VX_ERR_UNKNOWN_BYTE_ORDER  "Exif" 0 0 followed by neither "II" nor "MM";
 *   VX_ERR_END_OF_DATA      fewer than the 8 bytes of a TIFF header;
 *   VX_ERR_NO_TIFF_TAG      a number other than 42 after the byte order;
 *   VX_ERR_EXIF_OFFSET      IFD0 pointing into the header or with its entry
 *                           count outside the block;
 *   VX_ERR_EXIF_TOO_LONG    a block of 4 GiB or more;
 *   VX_ERR_NO_MEMORY        the record can't be allocated;
 * each with an "Error: ..." message. Skipped with a warning, the rest kept:
 *   - an Exif, GPS, Interop IFD or IFD1 pointing into the header, lying
 *     outside the block, or at an offset met before (a loop): that IFD;
 *   - a pointer entry that is not one LONG (or IFD) value: the link (the
 *     entry stays);
 *   - an entry whose value (count x type size) is above 2^32 - 1, points into
 *     the header or runs past the block: that entry.
 * Cut with a warning: an entry count above what the block holds after it
 * (12 bytes an entry) or above 1,000; the next pointer after a cut table is
 * not read. Kept with a warning: an entry of unknown type, with size 0 and
 * value NULL. Memory is never sized by a claimed count: the entries are
 * those the IFD tables hold. *exif is NULL after a failure; a NULL `exif`,
 * or a NULL block with a nonzero length, is VX_ERR_INVALID_VALUE. */
VX_NODISCARD int vx_exif_parse(const void *block, size_t length, vx_exif **exif);

/* Frees a record and everything it holds; NULL is ignored. */
void vx_exif_free(vx_exif *exif);

/* The number of entries; 0 for NULL. */
size_t vx_exif_count(const vx_exif *exif);

/* Entry `index` in the order described at vx_exif_parse, or NULL when
 * `index` is not below the count (or `exif` is NULL). */
const vx_exif_entry *vx_exif_entry_at(const vx_exif *exif, size_t index);

/* The first entry with `tag` in the IFD of kind `ifd`, or NULL. Looks at
 * that IFD's entries only. */
const vx_exif_entry *vx_exif_find(const vx_exif *exif, unsigned ifd, uint16_t tag);

/* 1 for an "MM" (big-endian) block, 0 for "II" (and for NULL). */
int vx_exif_big_endian(const vx_exif *exif);

/* The size in bytes of one value of a TIFF field type: 1 for BYTE, ASCII,
 * SBYTE, UNDEFINED and UTF-8, 2 for SHORT and SSHORT, 4 for LONG, SLONG,
 * FLOAT and IFD, 8 for RATIONAL, SRATIONAL and DOUBLE; 0 for any other. */
uint32_t vx_exif_type_size(uint16_t type);

/* ---- Typed values ---------------------------------------------------------- */

/* The getters take the record for its byte order and an entry of it. Every
 * one returns VX_ERR_INVALID_VALUE for a NULL argument or a type it does not
 * read, and VX_ERR_FIELD_ABSENT for an index at or beyond the count; its
 * output is then untouched. */

/* An ASCII or UTF-8 entry as a terminated text in `out` (`size` bytes): the
 * bytes up to the first NUL (or the value's end), trailing blanks (spaces)
 * dropped; leading blanks stay. The bytes are as stored, not converted
 * (EXIF text is in global_options.cs_exif; cs_exif_to_cmd converts it).
 * VX_ERR_TEXT_TOO_LONG when the text does not fit: `out` then holds as much
 * as fits, terminated (nothing for a size of 0). */
VX_NODISCARD int vx_exif_text(const vx_exif_entry *entry, char *out, size_t size);

/* Value `index` of a BYTE, SHORT, LONG or IFD entry. */
VX_NODISCARD int vx_exif_uint(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                              uint32_t *value);

/* Value `index` of an SBYTE, SSHORT or SLONG entry, or of a BYTE, SHORT,
 * LONG or IFD entry when it fits (VX_ERR_INVALID_VALUE for a LONG above
 * 2^31 - 1). */
VX_NODISCARD int vx_exif_int(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                             int32_t *value);

/* Value `index` of a RATIONAL or SRATIONAL entry as its numerator and
 * denominator, signed for SRATIONAL; a denominator of 0 is given as stored. */
VX_NODISCARD int vx_exif_rational(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                                  vx_rational *value);

/* Value `index` of any numeric entry (BYTE, SHORT, LONG, IFD, SBYTE, SSHORT,
 * SLONG, RATIONAL, SRATIONAL, FLOAT, DOUBLE) as a double; a fraction is
 * divided, and one with a denominator of 0 is VX_ERR_INVALID_VALUE. */
VX_NODISCARD int vx_exif_double(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                                double *value);

/* The Exif IFD's UserComment (0x9286) as a terminated text in the
 * command-line character set: its 8-byte character code says what follows.
 * "ASCII" and the undefined code (8 zero bytes) are text in the EXIF
 * character set (cs_exif_to_cmd), "UNICODE" is UTF-16 in the block's byte
 * order (cs_utf16le_to_cmd, or cs_named_to_cmd from "UTF-16BE"), "JIS" is
 * cs_named_to_cmd from "ISO-2022-JP". The text ends at its first NUL
 * character (a NUL code unit for UTF-16); trailing blanks are dropped after
 * the conversion. A conversion's trouble is its warning, and the text is
 * what it produced. The conversion runs in a buffer of 4 bytes per input
 * byte (tag "EU"). Results: VX_OK; VX_ERR_FIELD_ABSENT without the entry;
 * VX_ERR_INVALID_VALUE for a NULL argument, an entry of a type other than a
 * 1-byte one, shorter than its code, or with another code;
 * VX_ERR_TEXT_TOO_LONG as for vx_exif_text; VX_ERR_NO_MEMORY. */
VX_NODISCARD int vx_exif_user_comment(const vx_exif *exif, char *out, size_t size);

/* The thumbnail that IFD1's JPEGInterchangeFormat (0x0201, its offset) and
 * JPEGInterchangeFormatLength (0x0202) name, as a span of the record's copy
 * of the block: *data and *length, valid until vx_exif_free. The bytes are
 * not looked at. VX_ERR_NO_THUMBNAIL when either entry is missing or not a
 * SHORT or LONG, the length is 0, or the span starts in the TIFF header or
 * does not lie wholly inside the block (always for a record read from a TIFF
 * file); VX_ERR_INVALID_VALUE for a NULL argument. */
VX_NODISCARD int vx_exif_thumbnail(const vx_exif *exif, const unsigned char **data,
                                   uint32_t *length);

/* ---- Tag names ------------------------------------------------------------- */

/* The standard name of tag `tag` of an IFD of kind `ifd` (enum vx_ifd), as
 * TIFF 6.0, EXIF 3.0 (CIPA DC-008) and its GPS attributes spell it: "Make",
 * "DateTimeOriginal", "OffsetTimeOriginal", "ImageUniqueID", "GPSLatitude",
 * "InteroperabilityIndex"; the pointer tags "ExifIFDPointer",
 * "GPSInfoIFDPointer", "InteroperabilityIFDPointer"; the thumbnail's
 * "JPEGInterchangeFormat" and "JPEGInterchangeFormatLength". The interoperability
 * IFD's 0x0002 and 0x1000-0x1002 are named as DCF's rules name them
 * ("InteroperabilityVersion", "RelatedImageFileFormat", "RelatedImageWidth",
 * "RelatedImageLength").
 * The GPS and interoperability IFDs each number their tags from 0, so 0x0001
 * is "GPSLatitudeRef" in VX_IFD_GPS and "InteroperabilityIndex" in
 * VX_IFD_INTEROP. TIFF and EXIF tags share one numbering, and a tag of either
 * is named in VX_IFD_0, VX_IFD_1 and VX_IFD_EXIF alike: writers do put EXIF
 * tags in IFD0 (TIFF/EP) or a Model in the Exif IFD, and the name says what
 * the tag is wherever it stands.
 * NULL for a tag these standards do not name (maker and vendor tags such as
 * 0xEA1C Padding, 0xC4A5 PrintIM, the 0x9C9B.. XP tags) and for an `ifd`
 * outside enum vx_ifd. The text is static.
 * Where exiftool's names differ, these are the standard's: exiftool says
 * ModifyDate (DateTime), CreateDate (DateTimeDigitized), ISO
 * (PhotographicSensitivity), ExposureCompensation (ExposureBiasValue),
 * ExifImageWidth/ExifImageHeight (PixelXDimension/PixelYDimension),
 * ImageHeight (ImageLength), ExifOffset, GPSInfo and InteropOffset (the
 * pointers), ThumbnailOffset/ThumbnailLength (JPEGInterchangeFormat/Length),
 * InteropIndex, InteropVersion, RelatedImageHeight, LensInfo
 * (LensSpecification), SerialNumber (BodySerialNumber), OwnerName
 * (CameraOwnerName), FocalLengthIn35mmFormat (FocalLengthIn35mmFilm),
 * AmbientTemperature (Temperature), Opto-ElectricConvFactor (OECF),
 * SubfileType (NewSubfileType) and OldSubfileType (SubfileType), NumberofInks,
 * Thresholding (TIFF's "Threshholding"), CompositeImageCount and
 * CompositeImageExposureTimes (the SourceImageNumber.. and
 * SourceExposureTimes.. of composite images). */
const char *vx_exif_tag_name(unsigned ifd, uint16_t tag);

/* The reverse of vx_exif_tag_name: the tag named exactly `name` (the same
 * case, no blanks) into *tag, and the IFD the standard puts it in into *ifd:
 * VX_IFD_0 for TIFF's tags and the Exif and GPS pointers, VX_IFD_1 for
 * JPEGInterchangeFormat and JPEGInterchangeFormatLength (the thumbnail's),
 * VX_IFD_EXIF for EXIF's tags and the interoperability pointer, VX_IFD_GPS and
 * VX_IFD_INTEROP for theirs. `ifd` and `tag` may be NULL when not wanted.
 * Returns VX_OK, or VX_ERR_UNKNOWN_FIELD (nothing written) for a name no tag
 * has, exiftool's names among them, and for a NULL name. */
VX_NODISCARD int vx_exif_tag_from_name(const char *name, unsigned *ifd, uint16_t *tag);

/* ---- The picture's dates --------------------------------------------------- */

/* Which of the picture's dates. */
enum vx_exif_date_kind {
    VX_DATE_ORIGINAL = 0,  /* DateTimeOriginal, SubSecTimeOriginal, OffsetTimeOriginal */
    VX_DATE_DIGITIZED = 1, /* DateTimeDigitized, SubSecTimeDigitized, OffsetTimeDigitized */
    VX_DATE_MODIFIED = 2   /* DateTime, SubSecTime, OffsetTime */
};

/* One of the picture's dates, `kind` (enum vx_exif_date_kind), into *date,
 * with its sub-seconds' digits into `subsec` (`subsec_size` bytes, NULL or 0
 * when not wanted).
 * The date/time tag is read as vx_exif_text reads it (up to its first NUL,
 * trailing blanks dropped) and parsed by parse_date_time under DTR_DATE: the
 * record is filled as that parse fills it, texts and numbers, from the EXIF
 * form "2005:07:14 10:30:45" (or any other form the parse reads; a date
 * alone is given no time).
 * The offset tag "+02:00" gives zone 200 and zone_text "+0200"; without it the
 * zone is the parse's (DT_NO_ZONE, zone_text "+0000", for the EXIF form).
 * The sub-second tag's digits ("120") go to `subsec`, cut to subsec_size - 1
 * as vx_parse_iso8601 cuts them; "" when there are none.
 * Each tag is looked for where EXIF puts it (DateTime in IFD0, the others in
 * the Exif IFD), then in the other of IFD0 and the Exif IFD, where TIFF/EP
 * files keep them.
 * Returns VX_OK, or, with *date and `subsec` untouched:
 *   VX_ERR_FIELD_ABSENT   no date/time tag of that kind;
 *   VX_ERR_NO_METADATA    the tag holds an unset clock: nothing, blanks,
 *                         "0000:00:00 00:00:00", blanks with colons, or a
 *                         time with the date 0000:00:00 - no date at all;
 *   VX_ERR_DATE_FORMAT    a text the parse refuses, or longer than 63 bytes;
 *   VX_ERR_INVALID_VALUE  a tag of a type other than ASCII or UTF-8, a NULL
 *                         `exif` or `date`, an unknown `kind`.
 * The companions never cost the date: an offset or sub-seconds that are
 * absent or blank ("   :  ") are left out quietly; a malformed one, of another
 * type, or a zone outside check_date_time's -12:00..+12:00 (so +13:00 and
 * +14:00 too) is left out with a warning naming the tag. A date without a
 * time takes neither, and one without seconds no sub-seconds. No memory is
 * allocated. */
VX_NODISCARD int vx_exif_date(const vx_exif *exif, unsigned kind, exif_date_time *date,
                              char *subsec, size_t subsec_size);

#ifdef __cplusplus
}
#endif

#endif
