// Builds IPTC data in memory for the tests: IIM datasets, Photoshop image
// resources and the APP13 payloads that carry them.
//   resource(0x0404, join({dataset(2, 25, "a"), dataset(2, 25, "b")}))
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <vantix/vx_iptc.h>

#include "support/image_builder.hpp"

namespace vxtest {

// One IIM dataset: 1C, record, number, a 2-byte length, the value.
inline bytes dataset(std::uint8_t record, std::uint8_t number, const bytes &value) {
    bytes out{0x1C, record, number};
    append_be16(out, static_cast<std::uint32_t>(value.size()));
    append(out, value);
    return out;
}
inline bytes dataset(std::uint8_t record, std::uint8_t number, std::string_view value) {
    return dataset(record, number, as_bytes(value));
}

// A dataset whose length is in the extended form: 80 0n, then n length bytes.
inline bytes extended_dataset(std::uint8_t record, std::uint8_t number, const bytes &value,
                              unsigned length_bytes = 4) {
    bytes out{0x1C, record, number, 0x80, static_cast<unsigned char>(length_bytes)};
    for (unsigned i = length_bytes; i-- > 0;)
        out.push_back(static_cast<unsigned char>(i < 4 ? value.size() >> (8 * i) : 0));
    append(out, value);
    return out;
}

// An image resource: signature, id, Pascal name padded to even, data size,
// data padded to even (`pad` false leaves an odd size unpadded).
inline bytes resource(std::uint16_t id, const bytes &data, std::string_view name = "",
                      std::string_view signature = "8BIM", bool pad = true) {
    bytes out = as_bytes(signature);
    append_be16(out, id);
    out.push_back(static_cast<unsigned char>(name.size()));
    append_text(out, name);
    if (name.size() % 2 == 0) out.push_back(0);
    append_be32(out, static_cast<std::uint32_t>(data.size()));
    append(out, data);
    if (pad && data.size() % 2 != 0) out.push_back(0);
    return out;
}

// An APP13 payload: "Photoshop 3.0" 0, then the blob (or a piece of one).
inline bytes photoshop_payload(const bytes &blob) {
    bytes out = as_bytes(std::string_view("Photoshop 3.0\0", 14));
    append(out, blob);
    return out;
}

// "record:number=value" of every dataset, in order.
inline std::string dataset_list(const vx_iptc *iptc) {
    std::string out;
    for (std::size_t i = 0; i < vx_iptc_count(iptc); ++i) {
        const vx_iptc_dataset *d = vx_iptc_dataset_at(iptc, i);
        out += (out.empty() ? "" : " ") + std::to_string(d->record) + ":" +
               std::to_string(d->number) + "=" +
               std::string(reinterpret_cast<const char *>(d->value), d->size);
    }
    return out;
}

} // namespace vxtest
