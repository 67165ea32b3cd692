// Checked 16- and 32-bit transfers in either byte order ("MM": most
// significant byte first; "II": least significant first).
#include "vantix/fileops/fileops.hpp"

#include <array>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/fileops/byte_order.hpp"

namespace {

// Moves fixed-width integers between a handle and memory, through a small byte array that load and
// store arrange in the requested order. The public functions choose the width by the type they
// pass, and the _at forms seek first and then run the plain form. Any nonzero byte_order_mm
// selects "MM".
template <typename T>
int read_value(MFILE *handle, T *value, uint8_t byte_order_mm) {
    std::array<unsigned char, sizeof(T)> bytes{};
    // On a short read *value keeps its old contents, though the handle may have moved past the
    // bytes it did get. A read error gives the same code as the end of the data.
    if (vx::mfread(bytes.data(), 1, bytes.size(), handle) < bytes.size()) return VX_ERR_END_OF_DATA;
    *value = static_cast<T>(vx::load<sizeof(T)>(bytes, byte_order_mm != 0));
    return VX_OK;
}

// Each width keeps the wording of its own truncation message.
template <typename T>
int write_value(MFILE *handle, T value, uint8_t byte_order_mm, const char *truncated) {
    // For the 16-bit value 0x1234, "MM" gives the bytes 12 34 and "II" gives 34 12.
    const auto bytes = vx::store(value, byte_order_mm != 0);
    if (vx::mfwrite(bytes.data(), 1, bytes.size(), handle) < bytes.size()) {
        // Passed as an argument, not as the format, so a percent sign in the text would print as
        // it is.
        vx::report_error("%s", truncated);
        return VX_ERR_WRITE;
    }
    return VX_OK;
}

// The _at forms report every failure, short transfers included, as a
// failed seek.
int at_offset(MFILE *handle, int32_t offset, auto &&transfer) {
    // When the seek fails the transfer is never run, so nothing is read or written at the wrong
    // place.
    if (vx::file_seek(handle, offset) != VX_OK) return VX_ERR_SEEK;
    return transfer() == VX_OK ? VX_OK : VX_ERR_SEEK;
}

} // namespace

int vx::read_u16(MFILE *handle, uint16_t *value, uint8_t byte_order_mm) {
    return read_value(handle, value, byte_order_mm);
}

int vx::read_u32(MFILE *handle, uint32_t *value, uint8_t byte_order_mm) {
    return read_value(handle, value, byte_order_mm);
}

// The parameter type fixes the size on disk: uint16_t makes write_value lay out two bytes.
int vx::write_u16(MFILE *handle, uint16_t value, uint8_t byte_order_mm) {
    return write_value(handle, value, byte_order_mm, "Error: Data truncated in file write\n");
}

int vx::write_u32(MFILE *handle, uint32_t value, uint8_t byte_order_mm) {
    return write_value(handle, value, byte_order_mm, "Error: Data truncated if file write\n");
}

int vx::read_u16_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint16_t *value) {
    return at_offset(handle, offset, [&] { return vx::read_u16(handle, value, byte_order_mm); });
}

int vx::write_u16_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint16_t value) {
    return at_offset(handle, offset, [&] { return vx::write_u16(handle, value, byte_order_mm); });
}

int vx::read_u32_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint32_t *value) {
    return at_offset(handle, offset, [&] { return vx::read_u32(handle, value, byte_order_mm); });
}

int vx::write_u32_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint32_t value) {
    return at_offset(handle, offset, [&] { return vx::write_u32(handle, value, byte_order_mm); });
}
