// The texts of the error codes.
#include "vantix/diag/errors.hpp"

#include <array>
#include <cstdio>

namespace {

// Limit written into the text of code 9.
constexpr int max_exif_fields = 200;

// Room for the longest formatted text, "Unknown EXIF error code -2147483648".
std::array<char, 36> formatted_text{};

// Texts of the codes 0..59. nullptr marks the codes whose text is formatted
// at each call: 9 (its limit), 53 and the reserved numbers (the fallback).
constexpr std::array<const char *, 60> fixed_texts = {
    "Unspecified",                                                         // 0
    "Can't open file",                                                     // 1
    "File is not a valid JPEG file",                                       // 2
    "Image file does not contain EXIF data",                               // 3
    "EXIF data uses unknown byte ordering",                                // 4
    "EXIF byte ordering not supported",                                    // 5
    "EXIF header string missing",                                          // 6
    "TIFF tag missing",                                                    // 7
    "End of buffer reached while processing EXIF data",                    // 8
    nullptr,                                                               // 9
    "Seek failed while searching for EXIF Marker",                         // 10
    "Error while reading image file",                                      // 11
    "Error while writing image file",                                      // 12
    "Destination file already contains EXIF data",                         // 13
    "File rename failed",                                                  // 14
    "File is not a recognised file type or does not contain EXIF data",    // 15
    "Formatting of this field not yet supported",                          // 16
    "Field value too long",                                                // 17
    "Date format invalid",                                                 // 18
    "JPEG file does not contain a thumbnail image",                        // 19
    "Invalid number specified",                                            // 20
    "Editing of this field is not permitted",                              // 21
    "Not enough values supplied",                                          // 22
    "Too many values supplied",                                            // 23
    "Start of Frame (SOF) application block not found",                    // 24
    "Invalid field value specified",                                       // 25
    "Text string too short",                                               // 26
    "Text string too long",                                                // 27
    nullptr,                                                               // 28 reserved
    nullptr,                                                               // 29 reserved
    "Copying of selected fields failed due to system error",               // 30
    nullptr,                                                               // 31 reserved
    "Too many fields deleted",                                             // 32
    nullptr,                                                               // 33 reserved
    nullptr,                                                               // 34 reserved
    nullptr,                                                               // 35 reserved
    nullptr,                                                               // 36 reserved
    "Fractional value not allowed in this value",                          // 37
    nullptr,                                                               // 38 reserved
    "Can't allocate memory",                                               // 39
    "Can't create file",                                                   // 40
    "Image file does not contain audio data",                              // 41
    "Format of IPTC data invalid",                                         // 42
    "Too many IPTC fields",                                                // 43
    "String pool full",                                                    // 44
    "No valid nicknames found in template string",                         // 45
    "Field not present in this file",                                      // 46
    "EXIF data structure too long",                                        // 47
    "Unknown field name",                                                  // 48
    "File is not a recognised image file type",                            // 49
    "Editing of this file type not supported",                             // 50
    "Time specified where date was expected",                              // 51
    "Specified Date and/or time is ambiguous",                             // 52
    nullptr,                                                               // 53
    "Field value too long - truncating",                                   // 54
    "Invalid EXIF offset detected",                                        // 55
    "No Meta data in file",                                                // 56
    "Binary hexadecimal string must contain an even number of characters", // 57
    "Fatal Internal Error",                                                // 58
    "Binary hexadecimal string contains characters other than '0123456789AaBbCcDdEeFf'", // 59
};

// The format must hold exactly one conversion, and it must take an int, because the value is the
// only argument passed on. Both texts made here share one static buffer, so the returned pointer
// keeps its text only until the next call that formats: a caller that needs "Unknown EXIF error
// code 53" after a later lookup must copy it first. Nothing here locks the buffer, so threads that
// look up codes at the same time have to be kept apart by their callers.
const char *format_text(const char *format, int value) {
    // With the size passed in, snprintf stops at 36 bytes and counts the terminating zero among
    // them. The longest result has 24 characters before the number and 11 in "-2147483648", 35 in
    // all, which leaves one byte for the terminator. A longer wording would be cut at 35
    // characters unless the array grows with it.
    std::snprintf(formatted_text.data(), formatted_text.size(), format, value);
    return formatted_text.data();
}

} // namespace

// Returns a text for every code, never null, so the result can go straight to a %s. A text from
// the table is a string literal that lasts as long as the program and that later calls leave
// alone; the other two returns hand out the shared buffer. The caller frees neither.
const char *vx::exif_strerror(int32_t code) {
    // Tested before the table, where this code's slot is null: without this branch it would fall
    // through to the unknown-code text. With the limit filled in, the result is "Too many EXIF
    // fields (>200)".
    if (code == VX_ERR_TOO_MANY_FIELDS)
        return format_text("Too many EXIF fields (>%d)", max_exif_fields);
    // The order of the three tests matters. The sign is checked before the cast, which would turn
    // -1 into a huge unsigned number, and the size before the slot is read. Code 58 passes all
    // three and gives "Fatal Internal Error"; 60 fails the size test, since the last index is 59;
    // 28 is in range but its slot is null.
    if (code >= 0 && static_cast<std::size_t>(code) < fixed_texts.size() && fixed_texts[code])
        return fixed_texts[code];
    // Reached by negative codes, codes from 60 up and the null slots, with the number kept in the
    // text so that it can still be looked up: -5 gives "Unknown EXIF error code -5".
    return format_text("Unknown EXIF error code %d", code);
}
