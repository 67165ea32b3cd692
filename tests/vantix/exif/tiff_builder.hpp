// Builds small TIFF structures in memory, in either byte order, so that a
// test states its block in a few lines:
//
//   vxtest::tiff t(true);                       // "MM"
//   t.add(VX_IFD_0, 0x010F, vxtest::ascii("Maker"));
//   t.add(VX_IFD_EXIF, 0x829A, vxtest::rationals({{1, 250}}));
//   const bytes block = t.block();              // with "Exif" 0 0 in front
//
// The layout is fixed: the header, then IFD0, Exif, GPS, Interop and IFD1,
// each table followed by the values stored outside it. The pointer entries
// (0x8769, 0x8825 after IFD0's own entries, 0xA005 after the Exif IFD's) and
// IFD0's next pointer are added for the IFDs that have entries. where()
// tells the offsets, for tests that break a structure on purpose.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <vantix/vx_exif.h>

#include "support/image_builder.hpp"

namespace vxtest {

// A value: its type, its count and its elements (integers, or a float's or
// double's bits; a rational is two elements) or its bytes (1-byte types).
struct tiff_value {
    std::uint16_t type = VX_TYPE_UNDEFINED;
    std::uint32_t count = 0;
    std::vector<std::uint64_t> items;
    bytes raw;
};

inline tiff_value ascii(std::string_view text, bool terminate = true) {
    tiff_value v{VX_TYPE_ASCII, 0, {}, as_bytes(text)};
    if (terminate) v.raw.push_back(0);
    v.count = static_cast<std::uint32_t>(v.raw.size());
    return v;
}
inline tiff_value raw_bytes(std::uint16_t type, const bytes &b) {
    return {type, static_cast<std::uint32_t>(b.size()), {}, b};
}
inline tiff_value numbers(std::uint16_t type, std::vector<std::uint64_t> items) {
    const auto count = static_cast<std::uint32_t>(items.size());
    return {type, count, std::move(items), {}};
}
inline tiff_value shorts(std::vector<std::uint64_t> items) {
    return numbers(VX_TYPE_SHORT, std::move(items));
}
inline tiff_value longs(std::vector<std::uint64_t> items) {
    return numbers(VX_TYPE_LONG, std::move(items));
}
inline tiff_value rationals(std::uint16_t type,
                            std::vector<std::pair<std::uint32_t, std::uint32_t>> items) {
    tiff_value v{type, static_cast<std::uint32_t>(items.size()), {}, {}};
    for (const auto &[numerator, denominator] : items) {
        v.items.push_back(numerator);
        v.items.push_back(denominator);
    }
    return v;
}

class tiff {
  public:
    explicit tiff(bool big_endian) : mm_(big_endian) {}

    tiff &add(unsigned ifd, std::uint16_t tag, tiff_value value) {
        ifds_.at(ifd).push_back({tag, std::move(value)});
        return *this;
    }

    // Where the parts of the last structure built lie (offsets from the
    // TIFF header).
    struct layout {
        std::array<std::uint32_t, 5> ifd{};              // 0: the IFD is absent
        std::array<std::vector<std::uint32_t>, 5> entry; // each entry's 12 bytes
        std::uint32_t next_pointer = 0;                  // IFD0's
    };
    const layout &where() const { return where_; }

    // The TIFF structure alone.
    bytes structure() {
        with_pointers();
        where_ = layout{};
        std::uint32_t at = 8;
        for (const unsigned kind : order) {
            if (ifds_[kind].empty()) continue;
            where_.ifd[kind] = at;
            at += table_size(kind) + values_size(kind);
        }
        bytes out;
        append(out, mm_ ? bytes{'M', 'M', 0, 42} : bytes{'I', 'I', 42, 0});
        put32(out, where_.ifd[VX_IFD_0]);
        for (const unsigned kind : order)
            if (!ifds_[kind].empty()) write_ifd(out, kind);
        return out;
    }
    // The payload of an APP1 segment: "Exif" 0 0 and the structure.
    bytes block() { return join({as_bytes(std::string_view("Exif\0\0", 6)), structure()}); }

    void put16(bytes &out, std::uint32_t v) const {
        for (int i = 0; i < 2; ++i)
            out.push_back(static_cast<unsigned char>(v >> (mm_ ? 8 * (1 - i) : 8 * i)));
    }
    void put32(bytes &out, std::uint64_t v) const {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(v >> (mm_ ? 8 * (3 - i) : 8 * i)));
    }
    // Overwrites 2 or 4 bytes of `out` at `at` in the structure's order.
    void patch16(bytes &out, std::size_t at, std::uint32_t v) const {
        bytes b;
        put16(b, v);
        std::copy(b.begin(), b.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void patch32(bytes &out, std::size_t at, std::uint32_t v) const {
        bytes b;
        put32(b, v);
        std::copy(b.begin(), b.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // A value's bytes in the structure's order.
    bytes encode(const tiff_value &v) const {
        if (!v.raw.empty() || v.items.empty()) return v.raw;
        bytes out;
        for (const std::uint64_t item : v.items) {
            switch (v.type) {
            case VX_TYPE_SHORT:
            case VX_TYPE_SSHORT:
                put16(out, static_cast<std::uint32_t>(item));
                break;
            case VX_TYPE_DOUBLE:
                if (mm_) {
                    put32(out, item >> 32);
                    put32(out, item & 0xFFFFFFFF);
                } else {
                    put32(out, item & 0xFFFFFFFF);
                    put32(out, item >> 32);
                }
                break;
            case VX_TYPE_BYTE:
            case VX_TYPE_SBYTE:
                out.push_back(static_cast<unsigned char>(item));
                break;
            default:
                put32(out, item);
            }
        }
        return out;
    }

  private:
    static constexpr std::array<unsigned, 5> order = {VX_IFD_0, VX_IFD_EXIF, VX_IFD_GPS,
                                                      VX_IFD_INTEROP, VX_IFD_1};
    struct field {
        std::uint16_t tag;
        tiff_value value;
        bool pointer = false;
    };

    // The pointer entries for the IFDs that have entries; their values are
    // set when the offsets are known.
    void with_pointers() {
        for (auto &fields : ifds_)
            std::erase_if(fields, [](const field &f) { return f.pointer; });
        const auto point = [this](unsigned from, unsigned to, std::uint16_t tag) {
            if (!ifds_[to].empty()) ifds_[from].push_back({tag, longs({0}), true});
        };
        point(VX_IFD_EXIF, VX_IFD_INTEROP, 0xA005);
        point(VX_IFD_0, VX_IFD_EXIF, 0x8769);
        point(VX_IFD_0, VX_IFD_GPS, 0x8825);
    }
    std::uint32_t table_size(unsigned kind) const {
        return static_cast<std::uint32_t>(2 + 12 * ifds_[kind].size() + 4);
    }
    std::uint32_t values_size(unsigned kind) const {
        std::uint32_t size = 0;
        for (const field &f : ifds_[kind]) {
            const std::size_t n = encode(f.value).size();
            if (n > 4) size += static_cast<std::uint32_t>(n + (n & 1));
        }
        return size;
    }
    unsigned target_of(std::uint16_t tag) const {
        return tag == 0x8769 ? VX_IFD_EXIF : tag == 0x8825 ? VX_IFD_GPS : VX_IFD_INTEROP;
    }
    void write_ifd(bytes &out, unsigned kind) {
        const std::uint32_t start = where_.ifd[kind];
        std::uint32_t value_at = start + table_size(kind);
        bytes values;
        put16(out, static_cast<std::uint32_t>(ifds_[kind].size()));
        for (const field &f : ifds_[kind]) {
            where_.entry[kind].push_back(static_cast<std::uint32_t>(out.size()));
            put16(out, f.tag);
            put16(out, f.value.type);
            put32(out, f.value.count);
            bytes v = f.pointer ? bytes{} : encode(f.value);
            if (f.pointer) put32(v, where_.ifd[target_of(f.tag)]);
            if (v.size() <= 4) {
                v.resize(4, 0);
                append(out, v);
            } else {
                put32(out, value_at);
                if (v.size() & 1) v.push_back(0);
                value_at += static_cast<std::uint32_t>(v.size());
                append(values, v);
            }
        }
        if (kind == VX_IFD_0) where_.next_pointer = static_cast<std::uint32_t>(out.size());
        put32(out, kind == VX_IFD_0 ? where_.ifd[VX_IFD_1] : 0);
        append(out, values);
    }

    bool mm_;
    std::array<std::vector<field>, 5> ifds_;
    layout where_;
};

} // namespace vxtest
