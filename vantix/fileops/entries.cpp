// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/diag/entry.hpp"
#include "vantix/fileops/fileops.hpp"

// Exposes the seeking, block, integer, copy and close operations under global names. Arguments go
// through unchanged and in the same order, and the entries check nothing themselves, so each
// status code and message comes from the function behind. The vx:: qualifier matters: without it a
// call would name the entry itself and recurse without end.
VX_ENTRY int file_seek(MFILE *handle, int32_t offset) {
    return vx::file_seek(handle, offset);
}

// After a short read *bytes_read still holds what arrived: asking for 10 bytes with 4 left gives 4
// and VX_ERR_END_OF_DATA. A failed seek leaves it untouched.
VX_ENTRY int read_at_offset(MFILE *handle, uint32_t count, int32_t offset, void *buffer,
                            uint32_t *bytes_read) {
    return vx::read_at_offset(handle, count, offset, buffer, bytes_read);
}

VX_ENTRY int write_at_offset(MFILE *handle, const char *name, const void *buffer, uint32_t length,
                             int32_t offset) {
    return vx::write_at_offset(handle, name, buffer, length, offset);
}

VX_ENTRY int read_u16(MFILE *handle, uint16_t *value, uint8_t byte_order_mm) {
    return vx::read_u16(handle, value, byte_order_mm);
}

VX_ENTRY int write_u16(MFILE *handle, uint16_t value, uint8_t byte_order_mm) {
    return vx::write_u16(handle, value, byte_order_mm);
}

VX_ENTRY int read_u32(MFILE *handle, uint32_t *value, uint8_t byte_order_mm) {
    return vx::read_u32(handle, value, byte_order_mm);
}

VX_ENTRY int write_u32(MFILE *handle, uint32_t value, uint8_t byte_order_mm) {
    return vx::write_u32(handle, value, byte_order_mm);
}

VX_ENTRY int read_u16_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint16_t *value) {
    return vx::read_u16_at(handle, offset, byte_order_mm, value);
}

VX_ENTRY int write_u16_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint16_t value) {
    return vx::write_u16_at(handle, offset, byte_order_mm, value);
}

VX_ENTRY int read_u32_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint32_t *value) {
    return vx::read_u32_at(handle, offset, byte_order_mm, value);
}

VX_ENTRY int write_u32_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint32_t value) {
    return vx::write_u32_at(handle, offset, byte_order_mm, value);
}

// A count of 0 means copy to the end of the source, not copy nothing.
VX_ENTRY int copy_file_data(MFILE *source, MFILE *destination, uint32_t count) {
    return vx::copy_file_data(source, destination, count);
}

VX_ENTRY int32_t get_file_offset(MFILE *handle) {
    return vx::get_file_offset(handle);
}

// No status comes back; a failed close shows only as a reported message.
VX_ENTRY void close_file(MFILE *handle) {
    vx::close_file(handle);
}
