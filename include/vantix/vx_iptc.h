/* IPTC datasets of an image file or IIM stream. */
#ifndef VANTIX_VX_IPTC_H
#define VANTIX_VX_IPTC_H

#include <stddef.h>
#include <stdint.h>

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
