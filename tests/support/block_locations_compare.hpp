// Comparing and printing block_locations records in test expectations.
#pragma once

#include <ostream>

#include <vantix/image_blocks.h>

// Stays in the global namespace beside block_locations, where argument-dependent lookup from
// inside GoogleTest can find it. A field added to the record must be added here too, or records
// differing only in that field compare equal.
inline bool operator==(const block_locations &a, const block_locations &b) {
    return a.exif_offset == b.exif_offset && a.exif_length == b.exif_length &&
           a.fpxr_offset == b.fpxr_offset && a.fpxr_length == b.fpxr_length &&
           a.app13_offset == b.app13_offset && a.app13_length == b.app13_length &&
           a.audio_offset == b.audio_offset && a.audio_length == b.audio_length &&
           a.audio_stream == b.audio_stream && a.audio_next == b.audio_next;
}

// Each block prints as offset+length, so an EXIF block of 24 bytes at offset 6 reads "exif 6+24".
inline std::ostream &operator<<(std::ostream &out, const block_locations &l) {
    return out << "{exif " << l.exif_offset << "+" << l.exif_length << ", fpxr " << l.fpxr_offset
               << "+" << l.fpxr_length << ", app13 " << l.app13_offset << "+" << l.app13_length
               << ", audio " << l.audio_offset << "+" << l.audio_length << " stream "
               << l.audio_stream << " next " << l.audio_next << "}";
}
