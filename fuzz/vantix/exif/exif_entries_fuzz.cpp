// Treats the input as an EXIF block: parses it with vx_exif_parse (the
// record's allocation failing when the input's last byte says so), and reads
// it again as a TIFF file in memory. Checks that every entry's value lies
// inside the record's data and spans count x its type's size, that every
// getter reads every entry back at the first, last and first missing index
// with a result it documents, that the thumbnail and the user comment stay
// inside their buffers, and that freeing leaves no heap block behind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/mfile.h>
#include <vantix/settings.h>
#include <vantix/vx_exif.h>

#include "fuzz/support/fuzz_checks.hpp"
#include "vantix/diag/alloc_testing.hpp"
#include "vantix/exif/exif_record.hpp"
#include "vantix/exif/tiff_file.hpp"

namespace {

using vxfuzz::check;
using vxfuzz::one_of;

// Compares the size with the room left after p instead of forming p + size, so a huge size cannot
// wrap past the end. An empty value sitting exactly at the end passes.
bool inside(const vx_exif &exif, const unsigned char *p, std::uint32_t size) {
    const unsigned char *end = exif.data + exif.data_size;
    return p >= exif.data && p <= end && size <= static_cast<std::size_t>(end - p);
}

// Takes any index, valid or not: each getter may refuse, but only with one of the listed results.
void check_getters(const vx_exif *exif, const vx_exif_entry *e, std::uint32_t index) {
    uint32_t u = 0;
    int32_t i = 0;
    vx_rational r{};
    double d = 0;
    check(one_of(vx_exif_uint(exif, e, index, &u),
                 {VX_OK, VX_ERR_INVALID_VALUE, VX_ERR_FIELD_ABSENT}));
    check(one_of(vx_exif_int(exif, e, index, &i),
                 {VX_OK, VX_ERR_INVALID_VALUE, VX_ERR_FIELD_ABSENT}));
    check(one_of(vx_exif_rational(exif, e, index, &r),
                 {VX_OK, VX_ERR_INVALID_VALUE, VX_ERR_FIELD_ABSENT}));
    check(one_of(vx_exif_double(exif, e, index, &d),
                 {VX_OK, VX_ERR_INVALID_VALUE, VX_ERR_FIELD_ABSENT}));
    // Asks again to keep the result itself: an index at or past the count must never succeed, even
    // though the calls above would accept VX_OK.
    const int found = vx_exif_uint(exif, e, index, &u);
    if (index >= e->count) check(found != VX_OK);
}

void check_record(const vx_exif *exif) {
    check(exif != nullptr);
    const std::size_t count = vx_exif_count(exif);
    unsigned last_kind_seen = 0;
    // Indexed by e->ifd, it gives each directory's place in the record: the values must come in
    // the order 0, 2, 3, 4, 1. Equal ranks pass, so a directory can hold several entries.
    static constexpr unsigned rank[5] = {0, 4, 1, 2, 3}; // IFD0, Exif, GPS, Interop, IFD1
    for (std::size_t n = 0; n < count; ++n) {
        const vx_exif_entry *e = vx_exif_entry_at(exif, n);
        check(e != nullptr && e->ifd < 5);
        check(rank[e->ifd] >= last_kind_seen);
        last_kind_seen = rank[e->ifd];
        const uint32_t type_size = vx_exif_type_size(e->type);
        if (type_size == 0) {
            check(e->value == nullptr && e->size == 0);
        } else {
            // Multiplied in 64 bits: a count of 0x20000001 with 8-byte values would wrap to 8 in
            // 32 bits and could match a wrong size.
            check(uint64_t{e->count} * type_size == e->size);
            check(inside(*exif, e->value, e->size));
        }
        // Asks only that some entry is found, not this very one, so a repeated tag passes.
        check(vx_exif_find(exif, e->ifd, e->tag) != nullptr);
        check_getters(exif, e, 0);
        // With a count of 0, count - 1 would wrap to the largest index.
        if (e->count > 0) check_getters(exif, e, e->count - 1);
        check_getters(exif, e, e->count);
        char text[16];
        const int t = vx_exif_text(e, text, sizeof text);
        check(one_of(t, {VX_OK, VX_ERR_INVALID_VALUE, VX_ERR_TEXT_TOO_LONG}));
        // A text cut for length must still be terminated within the 16 bytes. After an invalid
        // value the buffer is not looked at, since it was never initialised here.
        if (t != VX_ERR_INVALID_VALUE) check(std::memchr(text, 0, sizeof text) != nullptr);
    }
    check(vx_exif_entry_at(exif, count) == nullptr);
    const unsigned char *thumbnail = nullptr;
    uint32_t length = 0;
    const int got = vx_exif_thumbnail(exif, &thumbnail, &length);
    check(one_of(got, {VX_OK, VX_ERR_NO_THUMBNAIL}));
    if (got == VX_OK) check(length > 0 && inside(*exif, thumbnail, length));
    char comment[24];
    // The call is told of 16 of the 24 bytes, so byte 16 must still hold its 'x' afterwards.
    std::memset(comment, 'x', sizeof comment);
    const int said = vx_exif_user_comment(exif, comment, sizeof comment - 8);
    check(one_of(said, {VX_OK, VX_ERR_FIELD_ABSENT, VX_ERR_INVALID_VALUE, VX_ERR_TEXT_TOO_LONG}));
    check(comment[sizeof comment - 8] == 'x');
}

void parse(const uint8_t *data, size_t size, bool fail_allocation) {
    // Starts as a non-null junk pointer, so the null check after a failure proves that the parser
    // itself cleared it.
    vx_exif *exif = reinterpret_cast<vx_exif *>(1);
    if (fail_allocation) vx::alloc_testing::fail_nth_allocation(1);
    const int result = vx_exif_parse(data, size, &exif);
    // Reset straight after the parse, so that the forced failure cannot reach later allocations or
    // the next input.
    vx::alloc_testing::fail_nth_allocation(0);
    check(
        one_of(result, {VX_OK, VX_ERR_NO_EXIF_HEADER, VX_ERR_UNKNOWN_BYTE_ORDER, VX_ERR_END_OF_DATA,
                        VX_ERR_NO_TIFF_TAG, VX_ERR_EXIF_OFFSET, VX_ERR_NO_MEMORY}));
    if (result != VX_OK) {
        check(exif == nullptr);
        return;
    }
    check_record(exif);
    vx_exif_free(exif);
}

void read_as_tiff_file(const uint8_t *data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // An empty vector may have a null data(), so one byte backs the buffer while the length passed
    // on stays 0.
    if (bytes.empty()) bytes.push_back(0);
    MFILE *file = mfopen_memfile(bytes.data(), static_cast<int32_t>(bytes.size()),
                                 static_cast<int32_t>(size));
    check(file != nullptr);
    vx_exif *exif = nullptr;
    const int result = vx::exif::read_tiff_file(file, static_cast<uint32_t>(size), &exif);
    // No missing-header or out-of-memory result is accepted here: this path reads bare TIFF data
    // and forces no allocation failure.
    check(one_of(result, {VX_OK, VX_ERR_UNKNOWN_BYTE_ORDER, VX_ERR_END_OF_DATA, VX_ERR_NO_TIFF_TAG,
                          VX_ERR_EXIF_OFFSET}));
    if (result == VX_OK) {
        check_record(exif);
        vx_exif_free(exif);
    } else {
        check(exif == nullptr);
    }
    mfclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    global_options.quiet = 1;
    global_options.no_warnings = 1;
    global_options.cs_cmd = CS_NONE;
    global_options.cs_exif = CS_NONE;
    const uint32_t blocks_before = exif_alloc_count();
    parse(data, size, size > 0 && data[size - 1] == 0xA5);
    // The 1 MiB limit bounds the copy and keeps the casts to 32-bit sizes exact.
    if (size < (1u << 20)) read_as_tiff_file(data, size);
    check(exif_alloc_count() == blocks_before);
    return 0;
}
