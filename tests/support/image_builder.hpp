// Builds small image files in memory, one structure per call, so that a test
// states its whole file in one line:
//   jpeg().app1(exif_payload(20)).fpxr_chunk(3, 0, audio).sos().bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vxtest {

using bytes = std::vector<unsigned char>;

inline void append(bytes &out, const bytes &more) {
    out.insert(out.end(), more.begin(), more.end());
}

// The parts one after the other.
inline bytes join(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes &part : parts)
        append(out, part);
    return out;
}

// `file` with `fill` FF bytes inserted at `at`, before the marker that starts
// there: fill bytes a JPEG reader steps over.
inline bytes with_fill(bytes file, std::size_t at, std::size_t fill) {
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), fill, 0xFF);
    return file;
}

// The characters of `text` as bytes.
inline bytes as_bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The bytes as a string, to compare with a file's contents.
inline std::string as_text(const bytes &b) {
    return {b.begin(), b.end()};
}

inline void append_text(bytes &out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

inline void append_be16(bytes &out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

inline void append_be32(bytes &out, std::uint32_t value) {
    append_be16(out, value >> 16);
    append_be16(out, value & 0xFFFF);
}

inline void append_le32(bytes &out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// `count` bytes counting up from `first`, to make copied stretches recognisable.
inline bytes pattern(std::size_t count, unsigned char first = 1) {
    bytes out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(first + i);
    return out;
}

// The 28-byte property set header that opens a FlashPix stream's first chunk.
inline bytes property_set_header(std::uint32_t sections = 1, std::uint16_t mark = 0xFFFE,
                                 std::uint16_t format = 0) {
    bytes out{static_cast<unsigned char>(mark), static_cast<unsigned char>(mark >> 8),
              static_cast<unsigned char>(format), static_cast<unsigned char>(format >> 8)};
    out.resize(24, 0x11); // system and class identifiers, not examined
    append_le32(out, sections);
    return out;
}

// A RIFF WAVE header followed by `payload`.
inline bytes riff_wave(const bytes &payload = pattern(8, 0x40)) {
    bytes out;
    append_text(out, "RIFF");
    append_le32(out, static_cast<std::uint32_t>(payload.size() + 4));
    append_text(out, "WAVE");
    append(out, payload);
    return out;
}

// The payload of an EXIF APP1 segment: "Exif" 0 0 and `tiff_size` bytes.
inline bytes exif_payload(std::size_t tiff_size) {
    bytes out;
    append_text(out, "Exif");
    out.push_back(0);
    out.push_back(0);
    append(out, pattern(tiff_size, 0x20));
    return out;
}

// An XMP packet: what a first APP1 segment that is not an EXIF block holds.
inline bytes xmp_packet() {
    return as_bytes(std::string_view("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41));
}

// The 13-byte FlashPix extension header of a segment of the given type.
inline bytes fpxr_header(std::uint8_t type, std::uint16_t stream, std::uint32_t chunk_offset,
                         std::uint8_t version = 0) {
    bytes out;
    append_text(out, "FPXR");
    out.push_back(0);
    out.push_back(version);
    out.push_back(type);
    append_be16(out, stream);
    append_be32(out, chunk_offset);
    return out;
}

// What copying the EXIF APP1 segment with `payload` into a new JPEG file
// gives: FF D8, FF E1, then the segment from its length field on.
inline bytes copied_app1(const bytes &payload) {
    bytes out{0xFF, 0xD8};
    append_be16(out, 0xFFE1);
    append_be16(out, static_cast<std::uint32_t>(payload.size() + 2));
    append(out, payload);
    return out;
}

// A JPEG file: FF D8, then segments in the order they are added.
struct jpeg {
    vxtest::bytes bytes;
    // The offset of each segment's marker, in the order they were added.
    std::vector<std::uint32_t> at;

    jpeg() { append_be16(bytes, 0xFFD8); }

    // A marker and a length value counting 2 + the payload.
    jpeg &segment(std::uint16_t marker, const vxtest::bytes &payload) {
        return segment_with_length(marker, static_cast<std::uint32_t>(payload.size() + 2), payload);
    }
    // A marker, any length value, and any payload.
    jpeg &segment_with_length(std::uint16_t marker, std::uint32_t length,
                              const vxtest::bytes &payload = {}) {
        at.push_back(static_cast<std::uint32_t>(bytes.size()));
        append_be16(bytes, marker);
        append_be16(bytes, length);
        append(bytes, payload);
        return *this;
    }
    jpeg &app0() { return segment(0xFFE0, {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0}); }
    jpeg &app1(const vxtest::bytes &payload = exif_payload(16)) { return segment(0xFFE1, payload); }
    jpeg &app2(const vxtest::bytes &payload) { return segment(0xFFE2, payload); }
    jpeg &app13(const vxtest::bytes &payload = pattern(10, 0x80)) {
        return segment(0xFFED, payload);
    }
    jpeg &dqt() { return segment(0xFFDB, pattern(65)); }
    // A FlashPix stream-data chunk: header and data in one APP2 segment.
    jpeg &fpxr_chunk(std::uint16_t stream, std::uint32_t chunk_offset, const vxtest::bytes &data) {
        vxtest::bytes payload = fpxr_header(2, stream, chunk_offset);
        append(payload, data);
        return app2(payload);
    }
    // The first chunk of a stream: property set header, then the data.
    jpeg &fpxr_first_chunk(std::uint16_t stream, const vxtest::bytes &data) {
        vxtest::bytes all = property_set_header();
        append(all, data);
        return fpxr_chunk(stream, 0, all);
    }
    // A FlashPix segment of another type (1: contents list).
    jpeg &fpxr_other(std::uint8_t type = 1) { return app2(fpxr_header(type, 0, 0)); }
    // SOS with a short header, then some scan data and EOI.
    jpeg &sos() {
        segment(0xFFDA, pattern(10, 0x01));
        append(bytes, pattern(20, 0xA0));
        append_be16(bytes, 0xFFD9);
        return *this;
    }
    jpeg &raw(const vxtest::bytes &more) {
        append(bytes, more);
        return *this;
    }
};

// A JPEG file cut inside its EXIF block: a 4,000-byte block, 2,000 bytes of
// the file kept.
inline bytes cut_inside_exif() {
    bytes b = jpeg().app1(exif_payload(4000)).sos().bytes;
    b.resize(2000);
    return b;
}

// A Minolta MRW file: the tag 00 4D 52 4D, the header length, the blocks.
struct mrw {
    vxtest::bytes blocks;

    mrw &block(std::string_view tag, const vxtest::bytes &data) {
        return block_with_length(tag, static_cast<std::uint32_t>(data.size()), data);
    }
    // A block header with any length value, followed by any data.
    mrw &block_with_length(std::string_view tag, std::uint32_t length,
                           const vxtest::bytes &data = {}) {
        append_text(blocks, tag);
        append_be32(blocks, length);
        append(blocks, data);
        return *this;
    }
    // The header length as the files have it: the size of the block list.
    vxtest::bytes file() const {
        return file_with_header_length(static_cast<std::uint32_t>(blocks.size()));
    }
    vxtest::bytes file_with_header_length(std::uint32_t header_length) const {
        vxtest::bytes out{0x00, 0x4D, 0x52, 0x4D};
        append_be32(out, header_length);
        append(out, blocks);
        return out;
    }
};

// Tags of MRW blocks; the TTW tag starts with a zero byte.
inline constexpr std::string_view prd_tag{"\0PRD", 4};
inline constexpr std::string_view ttw_tag{"\0TTW", 4};
inline constexpr std::string_view wbg_tag{"\0WBG", 4};

} // namespace vxtest
