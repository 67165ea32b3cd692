// An entry's value as text, as integers, fractions and floating-point
// numbers, read by index in the block's byte order; and the IFD1 thumbnail.
#include <cstdint>
#include <cstring>
#include <span>

#include <vantix/errors.h>

#include "vantix/exif/exif.hpp"
#include "vantix/exif/exif_record.hpp"
#include "vantix/exif/tiff_view.hpp"

namespace {

using vx::exif::tiff_view;

// The bytes of element `index` of an entry whose type is one of `types`:
// VX_OK with the element's bytes viewed in `element`; VX_ERR_INVALID_VALUE
// for a missing argument or another type, VX_ERR_FIELD_ABSENT for an index
// at or beyond the count (or beyond the value's bytes).
template <std::size_t N>
int element_of(const vx_exif *exif, const vx_exif_entry *entry, std::uint32_t index,
               const std::uint16_t (&types)[N], const void *out, tiff_view &element) {
    // The four numeric getters below hand their output pointer in as `out`, which is only compared
    // with null; they write through it only after VX_OK from here.
    if (exif == nullptr || entry == nullptr || out == nullptr) return VX_ERR_INVALID_VALUE;
    bool accepted = false;
    for (const std::uint16_t type : types)
        accepted = accepted || entry->type == type;
    if (!accepted) return VX_ERR_INVALID_VALUE;
    const std::uint32_t size = vx::vx_exif_type_size(entry->type);
    // An entry with a null value is viewed as zero bytes, so the bounds check below refuses its
    // elements whatever its count says.
    const tiff_view value({entry->value, entry->value != nullptr ? entry->size : 0},
                          exif->big_endian);
    // Widened first: index 0x20000000 of an 8-byte type would wrap to 0 in 32 bits and name
    // element 0.
    const std::uint64_t at = std::uint64_t{index} * size;
    // Both limits are needed, since the count is the entry's claim and the view is what is there.
    // Three SHORTs in 6 bytes: index 2 starts at 4 and passes, index 3 is refused.
    if (index >= entry->count || !value.holds(at, size)) return VX_ERR_FIELD_ABSENT;
    element = tiff_view(value.at(at, size), exif->big_endian);
    return VX_OK;
}

// The integer of an element of a signed or unsigned integer type, widened.
std::int64_t integer_of(std::uint16_t type, const tiff_view &element) {
    // element_of has already cut `element` to the type's size, so the zeros that stand in for a
    // failed read below are not expected to show.
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    switch (type) {
    case VX_TYPE_BYTE:
        return element.at(0, 1)[0];
    case VX_TYPE_SBYTE:
        // The cast through the narrow signed type carries the sign into the wide result: byte 0xFF
        // gives -1, not 255.
        return static_cast<std::int8_t>(element.at(0, 1)[0]);
    case VX_TYPE_SHORT:
        return element.u16(0, u16) ? u16 : 0;
    case VX_TYPE_SSHORT:
        return element.u16(0, u16) ? static_cast<std::int16_t>(u16) : 0;
    case VX_TYPE_SLONG:
        return element.u32(0, u32) ? static_cast<std::int32_t>(u32) : 0;
    default: // LONG, IFD
        // Stays unsigned while it is widened, so 0xFFFFFFFF gives 4294967295 here and -1 as an
        // SLONG.
        return element.u32(0, u32) ? u32 : 0;
    }
}

// The numerator is the first four bytes and the denominator the next four, each in the block's
// byte order. A zero denominator is passed on for the caller to judge.
vx_rational rational_of(std::uint16_t type, const tiff_view &element) {
    std::uint32_t numerator = 0, denominator = 0;
    if (!element.u32(0, numerator) || !element.u32(4, denominator)) return {0, 0};
    // Only the signed type goes through int32: the halves 0xFFFFFFFF and 3 give -1/3 here,
    // 4294967295/3 otherwise.
    if (type == VX_TYPE_SRATIONAL)
        return {static_cast<std::int32_t>(numerator), static_cast<std::int32_t>(denominator)};
    return {numerator, denominator};
}

// Acceptance goes by type, not by value: a signed entry is refused by vx_exif_uint even when its
// number is positive.
constexpr std::uint16_t unsigned_types[] = {VX_TYPE_BYTE, VX_TYPE_SHORT, VX_TYPE_LONG, VX_TYPE_IFD};
constexpr std::uint16_t integer_types[] = {VX_TYPE_BYTE,  VX_TYPE_SHORT,  VX_TYPE_LONG, VX_TYPE_IFD,
                                           VX_TYPE_SBYTE, VX_TYPE_SSHORT, VX_TYPE_SLONG};
constexpr std::uint16_t rational_types[] = {VX_TYPE_RATIONAL, VX_TYPE_SRATIONAL};
constexpr std::uint16_t number_types[] = {VX_TYPE_BYTE,  VX_TYPE_SHORT,    VX_TYPE_LONG,
                                          VX_TYPE_IFD,   VX_TYPE_SBYTE,    VX_TYPE_SSHORT,
                                          VX_TYPE_SLONG, VX_TYPE_RATIONAL, VX_TYPE_SRATIONAL,
                                          VX_TYPE_FLOAT, VX_TYPE_DOUBLE};

} // namespace

int vx::vx_exif_text(const vx_exif_entry *entry, char *out, size_t size) {
    // A null `out` is accepted with size 0, which then ends in VX_ERR_TEXT_TOO_LONG with nothing
    // written.
    if (entry == nullptr || (out == nullptr && size > 0)) return VX_ERR_INVALID_VALUE;
    if (entry->type != VX_TYPE_ASCII && entry->type != VX_TYPE_UTF8) return VX_ERR_INVALID_VALUE;
    const std::span<const unsigned char> value(entry->value,
                                               entry->value != nullptr ? entry->size : 0);
    // The text ends at the first NUL; the blanks that pad it are dropped.
    std::size_t length = 0;
    // Bounded by the value's size, as a stored text need not hold a NUL.
    while (length < value.size() && value[length] != 0)
        ++length;
    while (length > 0 && value[length - 1] == ' ')
        --length;
    // Without room for the terminator even an empty text doesn't fit; this must come before `size
    // - 1`, which would wrap.
    if (size == 0) return VX_ERR_TEXT_TOO_LONG;
    // One byte is kept back for the NUL. "ABCDE" with size 6 is copied whole; with size 5 it
    // becomes "ABCD", still terminated, and the return code reports the cut.
    const std::size_t kept = length < size ? length : size - 1;
    // The guard keeps memcpy away from the null pointer of an entry that has no value.
    if (kept > 0) std::memcpy(out, value.data(), kept);
    out[kept] = '\0';
    return kept == length ? VX_OK : VX_ERR_TEXT_TOO_LONG;
}

int vx::vx_exif_uint(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                     uint32_t *value) {
    tiff_view element;
    if (const int found = element_of(exif, entry, index, unsigned_types, value, element))
        return found;
    *value = static_cast<std::uint32_t>(integer_of(entry->type, element));
    return VX_OK;
}

int vx::vx_exif_int(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                    int32_t *value) {
    tiff_view element;
    if (const int found = element_of(exif, entry, index, integer_types, value, element))
        return found;
    const std::int64_t number = integer_of(entry->type, element);
    // Only a LONG or IFD above 2147483647 can fail to fit. There is no lower check because the
    // smallest input, an SLONG of -2147483648, fits. `*value` is left as it was on refusal.
    if (number > INT32_MAX) return VX_ERR_INVALID_VALUE;
    *value = static_cast<std::int32_t>(number);
    return VX_OK;
}

int vx::vx_exif_rational(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                         vx_rational *value) {
    tiff_view element;
    if (const int found = element_of(exif, entry, index, rational_types, value, element))
        return found;
    *value = rational_of(entry->type, element);
    return VX_OK;
}

int vx::vx_exif_double(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                       double *value) {
    tiff_view element;
    if (const int found = element_of(exif, entry, index, number_types, value, element))
        return found;
    switch (entry->type) {
    case VX_TYPE_RATIONAL:
    case VX_TYPE_SRATIONAL: {
        const vx_rational fraction = rational_of(entry->type, element);
        // Fractions such as 0/0 can be fetched with vx_exif_rational, but have no quotient to give
        // here.
        if (fraction.denominator == 0) return VX_ERR_INVALID_VALUE;
        *value =
            static_cast<double>(fraction.numerator) / static_cast<double>(fraction.denominator);
        return VX_OK;
    }
    case VX_TYPE_FLOAT: {
        std::uint32_t bits = 0;
        float number = 0;
        // u32 has resolved the byte order, so the bits are copied unchanged into the float:
        // 0x3F800000 gives 1.0.
        if (element.u32(0, bits)) std::memcpy(&number, &bits, sizeof number);
        *value = number;
        return VX_OK;
    }
    case VX_TYPE_DOUBLE: {
        std::uint32_t first = 0, second = 0;
        if (!element.u32(0, first) || !element.u32(4, second)) return VX_ERR_FIELD_ABSENT;
        // The 32-bit halves in the block's order: the first holds the high
        // bits in an "MM" block.
        const std::uint64_t bits = exif->big_endian ? std::uint64_t{first} << 32 | second
                                                    : std::uint64_t{second} << 32 | first;
        // For 1.0 the bits are 0x3FF0000000000000: an "II" block stores the zero half first, an
        // "MM" block the 0x3FF00000 half.
        std::memcpy(value, &bits, sizeof *value);
        return VX_OK;
    }
    // The integer types of number_types are what remains; a double holds each 32-bit integer
    // exactly.
    default:
        *value = static_cast<double>(integer_of(entry->type, element));
        return VX_OK;
    }
}

int vx::vx_exif_thumbnail(const vx_exif *exif, const unsigned char **data, uint32_t *length) {
    if (exif == nullptr || data == nullptr || length == nullptr) return VX_ERR_INVALID_VALUE;
    // Both outputs are left untouched when there is no thumbnail. Otherwise the caller gets a
    // pointer into the record's own data, not a copy, so it must not outlive the record.
    if (exif->thumbnail == nullptr) return VX_ERR_NO_THUMBNAIL;
    *data = exif->thumbnail;
    *length = exif->thumbnail_length;
    return VX_OK;
}
