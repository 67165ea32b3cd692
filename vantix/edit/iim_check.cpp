// The check of an IIM stream before it goes into a picture, through the IPTC
// readers' checked cursor.
#include "vantix/edit/iim_check.hpp"

#include <cstdint>

#include "vantix/iptc/byte_cursor.hpp"
#include "vantix/iptc/iim_walk.hpp"

namespace vx::edit {

namespace {

// Steps over one dataset whose tag the cursor stands on: 1 tag + 1 record +
// 1 number + 2 length (+ 1 to 4 extended length bytes, read as the IPTC
// readers read them) + the value.
bool skip_dataset(iptc::byte_cursor &in) {
    std::uint32_t size = 0;
    return in.skip(3) && iptc::detail::read_value_size(in, size) && in.skip(size);
}

// Whether every byte from the cursor on is 0.
bool only_padding(iptc::byte_cursor &in) {
    std::uint8_t byte = 0;
    while (in.u8(byte))
        if (byte != 0) return false;
    return true;
}

} // namespace

bool is_iim_stream(std::span<const unsigned char> stream) {
    iptc::byte_cursor in(stream, 0);
    std::uint8_t tag = 0;
    if (!in.peek(tag) || tag != iptc::dataset_tag) return false;
    while (in.peek(tag)) {
        if (tag != iptc::dataset_tag) return only_padding(in);
        if (!skip_dataset(in)) return false;
    }
    return true;
}

} // namespace vx::edit
