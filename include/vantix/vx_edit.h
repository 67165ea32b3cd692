/* Editing a JPEG file's blocks: put, replace and remove EXIF, IPTC and other
 * blocks, each in one call, through an output that replaces the destination
 * only when the whole run succeeded. */
#ifndef VANTIX_VX_EDIT_H
#define VANTIX_VX_EDIT_H

#include <stddef.h>

#include "common.h"

#include "vx_output.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
