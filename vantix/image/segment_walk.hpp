// The walk over a JPEG file's segments that the readers and the editors of
// its blocks share: every marker segment from the start marker up to the
// start of scan, in file order, each with where it lies. What a segment holds
// is the visitor's business; the walk only proves that each one is whole and
// that the next marker follows it.
//
//   FF D8 | FF E0 00 10 <14 bytes> | FF E1 01 F4 <498 bytes> | ... | FF DA ...
//   SOI     APP0 at 2, length 16     APP1 at 20, length 500          SOS: the walk ends
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>

#include <vantix/mfile.h>

#include "vantix/image/file_cursor.hpp"
#include "vantix/image/jpeg_segments.hpp"

namespace vx::jpeg {

inline constexpr std::uint16_t marker_eoi = 0xFFD9; // end of image
inline constexpr std::uint16_t marker_com = 0xFFFE; // comment
inline constexpr std::uint16_t marker_app0 = 0xFFE0;

// One segment the walk met.
struct segment {
    std::uint16_t marker; // FF xx; marker_sos for the last one visited
    std::uint32_t offset; // file offset of the marker's FF (fill bytes before it not included)
    std::uint32_t length; // the length value (counts its own 2 bytes, so >= 2); 0 for SOS and
                          // for the standalone markers (TEM, RST0-7)

    // The payload: length - 2 bytes from offset + 4.
    [[nodiscard]] std::uint32_t payload_offset() const { return offset + 4; }
    [[nodiscard]] std::uint32_t payload_size() const { return length >= 2 ? length - 2 : 0; }
    // The offset just past the segment: where the next marker (or its fill) starts.
    [[nodiscard]] std::uint32_t end() const {
        return length > 0 ? offset + 2 + length : offset + 2;
    }
};

// How a walk ended.
enum class walk_end {
    sos,         // SOS was reached (and visited)
    stopped,     // the visitor asked to stop
    no_sos,      // the file ends, or EOI comes, before SOS; or a segment runs past the end
    bad_segment, // no start marker, a length value below 2, a byte other than FF where a
                 // marker must start, a marker that cannot stand there (SOI, FF 00)
    read_error   // a seek or a read failed (with the handle's own message)
};

// Whether a marker stands alone, with no length field after it.
[[nodiscard]] constexpr bool is_standalone(std::uint16_t marker) {
    return marker == 0xFF01 || (marker >= 0xFFD0 && marker <= 0xFFD7);
}

// Walks the handle's file from offset 0: checks the start marker, then visits
// every segment up to and including SOS in file order (`visit(const segment
// &)` returns true to go on). Reads the markers and length fields only: a
// segment's payload is stepped over, so its last byte is proven present only
// by the marker read after it (a file that ends inside a segment ends the
// walk with no_sos). Offsets stay below 2^31 - 1 (the handle's limit): a walk
// that would pass it is a read_error. The handle's position afterwards is
// undefined.
template <class Visit>
[[nodiscard]] walk_end walk_segments(MFILE *handle, Visit &&visit) {
    file_cursor in(handle);
    if (in.seek(0, SEEK_SET) != 0) return walk_end::read_error;
    std::uint16_t marker = 0;
    if (!in.read_u16_be(marker)) return walk_end::no_sos;
    if (marker != marker_soi) return walk_end::bad_segment;
    std::uint32_t at = 2; // the offset the next marker (or its fill) starts at
    for (;;) {
        std::uint32_t taken = 0;
        if (!read_marker(in, marker, taken)) return walk_end::no_sos;
        if ((marker & 0xFF00) != 0xFF00 || marker == 0xFF00 || marker == marker_soi)
            return walk_end::bad_segment;
        if (marker == marker_eoi) return walk_end::no_sos;
        segment s{marker, at + taken - 2, 0};
        if (marker != marker_sos && !is_standalone(marker)) {
            std::uint16_t length = 0;
            if (!read_segment_length(in, length)) return walk_end::no_sos;
            if (length < 2) return walk_end::bad_segment;
            s.length = length;
        }
        // 2 marker bytes + at most 65,535 of segment: checked before the sum.
        if (s.offset >
            static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) - (2u + 0xFFFFu))
            return walk_end::read_error;
        if (!visit(static_cast<const segment &>(s))) return walk_end::stopped;
        if (marker == marker_sos) return walk_end::sos;
        if (s.length > 2 && !skip_segment_rest(in, static_cast<std::uint16_t>(s.length)))
            return walk_end::read_error;
        at = s.end();
    }
}

} // namespace vx::jpeg
