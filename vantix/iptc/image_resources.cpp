// The walk over Photoshop image resources, through the checked cursor.
#include "vantix/iptc/image_resources.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "vantix/diag/diag.hpp"
#include "vantix/iptc/byte_cursor.hpp"

namespace vx::iptc {

namespace {

// The signatures a resource may start with: Photoshop's own and the three
// other writers' that readers accept alike.
constexpr std::array<std::string_view, 4> signatures = {"8BIM", "AgHg", "DCSR", "PHUT"};

bool known_signature(std::span<const unsigned char> sig) {
    return std::any_of(signatures.begin(), signatures.end(), [sig](std::string_view s) {
        return std::equal(s.begin(), s.end(), sig.begin(), sig.end(), [](char a, unsigned char b) {
            return static_cast<unsigned char>(a) == b;
        });
    });
}

} // namespace

resource_step next_resource(std::span<const unsigned char> blob, std::size_t &at,
                            image_resource &out) {
    if (at > blob.size()) return resource_step::bad;
    if (at == blob.size()) return resource_step::end;
    byte_cursor in(blob, at);
    std::span<const unsigned char> sig;
    std::uint16_t id = 0;
    std::uint8_t name_length = 0;
    std::uint32_t data_size = 0;
    // 4 signature + 2 id + 1 name length, then the name and its pad: the
    // length byte and the name together take (1 + length) rounded up to even,
    // in size_t so that a 255-byte name takes 256, not 0.
    if (!in.take(4, sig) || !known_signature(sig) || !in.u16(id) || !in.u8(name_length))
        return resource_step::bad;
    const std::size_t name_part = (std::size_t{1} + name_length + 1) / 2 * 2;
    if (!in.skip(name_part - 1) || !in.u32(data_size)) return resource_step::bad;
    const std::size_t data_offset = in.position();
    if (!in.skip(data_size)) return resource_step::bad;
    // The pad byte after odd data; the last resource of a blob may lack it.
    if (data_size % 2 != 0 && !in.at_end()) (void)in.skip(1);
    out = {id, at, data_offset, data_size, in.position()};
    at = in.position();
    return resource_step::found;
}

std::size_t join_resources(std::span<unsigned char> blob, std::size_t &found, std::uint16_t id) {
    std::size_t at = 0, joined = 0;
    found = 0;
    image_resource r{};
    resource_step step;
    while ((step = next_resource(blob, at, r)) == resource_step::found) {
        if (r.id != id) continue;
        // The data lies after its own header, so never before `joined`.
        if (r.data_size > 0)
            std::memmove(blob.data() + joined, blob.data() + r.data_offset, r.data_size);
        joined += r.data_size;
        ++found;
    }
    if (step == resource_step::bad)
        report_warning("Warning: The Photoshop image resource at offset %zu of the APP13 block "
                       "does not fit; the resources after it are not read\n",
                       at);
    return joined;
}

} // namespace vx::iptc
