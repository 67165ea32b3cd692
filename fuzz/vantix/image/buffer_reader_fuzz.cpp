// Drives a bounded reader over an exactly sized copy of part of the input
// with reads and skips decoded from the rest, and checks every successful
// read against the bytes and every position against the rules; then runs
// identification and the MRW block walk over the same bytes, whose results
// must lie in their documented ranges. No heap block may be left behind.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/buffer_reader.h>
#include <vantix/image_blocks.h>
#include <vantix/image_types.h>
#include <vantix/settings.h>

#include "fuzz/support/fuzz_checks.hpp"

namespace {

// The first byte gives the number of operation bytes that follow; the rest
// is the buffer.
struct split {
    std::vector<uint8_t> ops, buffer;
};

split split_input(const uint8_t *data, std::size_t size) {
    split out;
    if (size == 0) return out;
    const std::size_t count = data[0] < size - 1 ? data[0] : size - 1;
    out.ops.assign(data + 1, data + 1 + count);
    out.buffer.assign(data + 1 + count, data + size);
    return out;
}

uint32_t expected_value(const std::vector<uint8_t> &bytes, int64_t at, int width, bool mm) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | bytes[at + (mm ? i : width - 1 - i)];
    return value;
}

using vxfuzz::check;

void drive(const std::vector<uint8_t> &ops, const std::vector<uint8_t> &buffer) {
    buffer_reader reader;
    buf_init(&reader, nullptr, buffer.data(), static_cast<uint32_t>(buffer.size()), 1000);
    reader.byte_order_mm = VX_BYTE_ORDER_MM;
    const int64_t length = static_cast<int64_t>(buffer.size());
    int64_t at = 0; // the reader's position as the rules give it
    uint32_t errors = 0;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const uint8_t op = ops[i];
        switch (op % 5) {
        case 0: { // skip by a count taken from the operation byte
            const uint32_t n = op >= 0xF0 ? 0xFFFFFFFFu - (op & 0x0F) : op / 5;
            buf_skip(&reader, n);
            at = at + n <= length ? at + n : length - 1 + n;
            break;
        }
        case 1: {
            const uint32_t value = buf_get32(&reader);
            if (at >= 0 && at + 4 <= length) {
                check(value == expected_value(buffer, at, 4, reader.byte_order_mm));
                at += 4;
            } else {
                check(value == 0xDEADBEAF);
                at = length - 1;
                ++errors;
            }
            break;
        }
        case 2:
        case 3: {
            const bool mm_only = op % 5 == 3;
            const uint16_t value = mm_only ? buf_get16_mm(&reader) : buf_get16(&reader);
            if (at >= 0 && at + 2 <= length) {
                check(value == expected_value(buffer, at, 2, mm_only || reader.byte_order_mm));
                at += 2;
            } else {
                check(value == 0xDEAD);
                if (!mm_only) ++errors;
            }
            break;
        }
        default:
            reader.byte_order_mm = op & 0x80 ? 1 : 0;
            break;
        }
        check(buf_offset(&reader) == static_cast<uint32_t>(1000 + at));
        check(reader.error_count == errors);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    global_options.quiet = 1;
    const uint32_t blocks_before = exif_alloc_count();
    const split input = split_input(data, size);
    drive(input.ops, input.buffer);

    buffer_reader reader;
    buf_init(&reader, nullptr, input.buffer.data(), static_cast<uint32_t>(input.buffer.size()), 0);
    reader.byte_order_mm = VX_BYTE_ORDER_MM;
    const uint16_t type = identify_image_type(&reader);
    // A match moves past its signature (at most 23 bytes, all in the buffer);
    // no match leaves the reader where it was.
    check(type <= IFT_UNKNOWN && type != IFT_WAVE);
    const uint32_t moved = buf_offset(&reader);
    check(type == IFT_UNKNOWN ? moved == 0 : moved >= 2 && moved <= 23 && moved <= size);
    check(reader.error_count == 0);

    buf_init(&reader, nullptr, input.buffer.data(), static_cast<uint32_t>(input.buffer.size()), 0);
    reader.byte_order_mm = VX_BYTE_ORDER_MM;
    uint32_t offset = 0, length = 0;
    const int found = find_mrw_exif(&reader, &offset, &length);
    check(found == 0 || found == 3);
    if (found == 0)
        check(offset >= 16 && offset <= input.buffer.size());
    else
        check(offset == 0 && length == 0);
    check(exif_alloc_count() == blocks_before);
    return 0;
}
