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

/* One dataset: record:number, and its value's bytes as stored (valid until
 * vx_iptc_free). */
typedef struct vx_iptc_dataset {
    uint8_t record, number;
    uint32_t size;
    const unsigned char *value;
} vx_iptc_dataset;

VX_NODISCARD int vx_iptc_read(const char *path, vx_iptc **iptc);
VX_NODISCARD int vx_iptc_parse(const void *iim, size_t length, vx_iptc **iptc);
void vx_iptc_free(vx_iptc *iptc);
size_t vx_iptc_count(const vx_iptc *iptc);
const vx_iptc_dataset *vx_iptc_dataset_at(const vx_iptc *iptc, size_t index);
const vx_iptc_dataset *vx_iptc_find(const vx_iptc *iptc, uint8_t record, uint8_t number);
const char *vx_iptc_dataset_name(uint8_t record, uint8_t number);
VX_NODISCARD int vx_iptc_text(const vx_iptc *iptc, const vx_iptc_dataset *dataset, char *out,
                              size_t size);
VX_NODISCARD int vx_iptc_date(const vx_iptc *iptc, exif_date_time *date);

#ifdef __cplusplus
}
#endif

#endif
