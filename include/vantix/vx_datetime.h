/* ISO 8601 date/times: the form tools print today
 * ("2005-07-14T10:30:45.120+02:00"), out of and into the library's records.
 * parse_date_time keeps refusing the "T" form; these are the calls for it. */
#ifndef VANTIX_VX_DATETIME_H
#define VANTIX_VX_DATETIME_H

#include <stddef.h>

#include "common.h"

#include "datetime.h"

#ifdef __cplusplus
extern "C" {
#endif

VX_NODISCARD int vx_format_iso8601(const exif_date_time *date, const char *subsec, char *out,
                                   size_t size);
VX_NODISCARD int vx_parse_iso8601(const char *text, exif_date_time *date, char *subsec,
                                  size_t subsec_size);

#ifdef __cplusplus
}
#endif

#endif
