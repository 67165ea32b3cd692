/* Error codes shared by the whole family of tools, and their texts. */
#ifndef VANTIX_ERRORS_H
#define VANTIX_ERRORS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Error codes. 0 is success; the numbers never change. */
enum vantix_error {
    VX_OK = 0,
    VX_ERR_OPEN = 1,                 /* Can't open file */
    VX_ERR_NOT_JPEG = 2,             /* File is not a valid JPEG file */
    VX_ERR_NO_EXIF = 3,              /* Image file does not contain EXIF data */
    VX_ERR_UNKNOWN_BYTE_ORDER = 4,   /* EXIF data uses unknown byte ordering */
    VX_ERR_BYTE_ORDER = 5,           /* EXIF byte ordering not supported */
    VX_ERR_NO_EXIF_HEADER = 6,       /* EXIF header string missing */
    VX_ERR_NO_TIFF_TAG = 7,          /* TIFF tag missing */
    VX_ERR_END_OF_DATA = 8,          /* End of buffer reached while processing EXIF data */
    VX_ERR_TOO_MANY_FIELDS = 9,      /* Too many EXIF fields (>200) */
    VX_ERR_SEEK = 10,                /* Seek failed while searching for EXIF Marker */
    VX_ERR_READ = 11,                /* Error while reading image file */
    VX_ERR_WRITE = 12,               /* Error while writing image file */
    VX_ERR_HAS_EXIF = 13,            /* Destination file already contains EXIF data */
    VX_ERR_RENAME = 14,              /* File rename failed */
    VX_ERR_NOT_RECOGNISED_EXIF = 15, /* not a recognised file type or no EXIF data */
    VX_ERR_FORMAT_UNSUPPORTED = 16,
    VX_ERR_VALUE_TOO_LONG = 17,
    VX_ERR_DATE_FORMAT = 18, /* Date format invalid */
    VX_ERR_NO_THUMBNAIL = 19,
    VX_ERR_INVALID_NUMBER = 20,
    VX_ERR_EDIT_NOT_PERMITTED = 21,
    VX_ERR_TOO_FEW_VALUES = 22,
    VX_ERR_TOO_MANY_VALUES = 23,
    VX_ERR_NO_SOF = 24,
    VX_ERR_INVALID_VALUE = 25,
    VX_ERR_TEXT_TOO_SHORT = 26,
    VX_ERR_TEXT_TOO_LONG = 27,
    VX_ERR_COPY_FIELDS = 30,
    VX_ERR_TOO_MANY_DELETED = 32,
    VX_ERR_FRACTION = 37,
    VX_ERR_NO_MEMORY = 39, /* Can't allocate memory */
    VX_ERR_CREATE = 40,    /* Can't create file */
    VX_ERR_NO_AUDIO = 41,  /* Image file does not contain audio data */
    VX_ERR_IPTC_FORMAT = 42,
    VX_ERR_TOO_MANY_IPTC = 43,
    VX_ERR_STRING_POOL = 44,
    VX_ERR_NO_NICKNAMES = 45,
    VX_ERR_FIELD_ABSENT = 46,
    VX_ERR_EXIF_TOO_LONG = 47, /* EXIF data structure too long */
    VX_ERR_UNKNOWN_FIELD = 48,
    VX_ERR_NOT_IMAGE = 49, /* File is not a recognised image file type */
    VX_ERR_EDIT_UNSUPPORTED = 50,
    VX_ERR_TIME_FOR_DATE = 51, /* Time specified where date was expected */
    VX_ERR_AMBIGUOUS_DATE = 52,
    VX_ERR_TRUNCATING = 54,
    VX_ERR_EXIF_OFFSET = 55,
    VX_ERR_NO_METADATA = 56,
    VX_ERR_HEX_ODD = 57,
    VX_ERR_INTERNAL = 58,
    VX_ERR_HEX_CHARS = 59
};

/* The text of an error code, never NULL and without a trailing newline.
 * Codes 9 and 53, values outside 0..59 and the reserved numbers
 * (28, 29, 31, 33-36, 38) are formatted into one static buffer, valid until
 * the next call that formats; the reserved numbers get the fallback text
 * "Unknown EXIF error code %d", as they have no meaning of their own. */
const char *exif_strerror(int32_t code);

#ifdef __cplusplus
}
#endif

#endif
