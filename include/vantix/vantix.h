/* libvantix: support library of the vantix metadata tools.
 * Including this header alone gives the whole public interface. */
#ifndef VANTIX_VANTIX_H
#define VANTIX_VANTIX_H

#include "common.h"
#include "settings.h"
#include "charset.h"
#include "errors.h"
#include "alloc.h"
#include "mfile.h"
#include "fileops.h"
#include "buffer_reader.h"
#include "image_types.h"
#include "image_blocks.h"
#include "datetime.h"
#include "vx_datetime.h"
#include "fields.h"
#include "text_utils.h"
#include "file_names.h"
#include "file_lists.h"
#include "file_status.h"
#include "vx_messages.h"
#include "vx_exif.h"
#include "vx_iptc.h"
#include "vx_output.h"
#include "vx_edit.h"
#include "vx_requests.h"

#endif
