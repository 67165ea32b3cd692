// The seven conversions between the command-line character set and the other
// character sets in force, and the one from a character set named by the data
// (a block's own marking of its text) into the command-line one, all one
// routine over the platform's iconv.
#include "charset/charset.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

#include <vantix/settings.h>

#include "vantix/diag/diag.hpp"

namespace {

// One side of a conversion: an index field of global_options, or none for
// the member's fixed name ("UTF-16LE", or the name the data gave).
using index_field = int32_t global_options_t::*;

struct conversion_member {
    index_field from; // nullptr: "UTF-16LE"
    index_field to;   // nullptr: "UTF-16LE"
    // Terminating members produce a terminated text and count the
    // terminator in their result; the others produce bare bytes.
    bool terminates;
    const char *conversion_warning;
    const char *close_warning;
    const char *fixed_name = "UTF-16LE"; // the side without an index field
};

// The warning texts are the system's own, spelling included.
constexpr const char *plain_warning = "Warning: Error converting character string: %s\n";
constexpr const char *iptc_warning = "Warning: Error converting IPTC character string: %s\n";
constexpr const char *exif_warning = "Warning: Error converting EXIF character string: %s\n";
constexpr const char *close_warning =
    "Warning: Error closing character conversion descriptor: %s\n";

constexpr index_field cmd = &global_options_t::cs_cmd;
constexpr index_field files = &global_options_t::cs_cmd_files;
constexpr index_field iptc = &global_options_t::cs_iptc;
constexpr index_field exif = &global_options_t::cs_exif;

// The seven members, each named for the function that runs it.
constexpr conversion_member utf16le_to_cmd = {
    nullptr, cmd, true, plain_warning,
    "Warning: Error closing character convsersion descriptor: %s\n"};
constexpr conversion_member cmd_to_utf16le = {
    cmd, nullptr, false, plain_warning,
    "Warning: Error clsoing character convsersion descriptor: %s\n"};
constexpr conversion_member iptc_to_cmd = {iptc, cmd, true, iptc_warning, close_warning};
constexpr conversion_member cmd_to_iptc = {cmd, iptc, false, iptc_warning, close_warning};
constexpr conversion_member exif_to_cmd = {exif, cmd, true, exif_warning, close_warning};
constexpr conversion_member cmd_to_exif = {cmd, exif, false, exif_warning, close_warning};
// The file-name member reuses the EXIF warning text.
constexpr conversion_member cmd_to_files = {cmd, files, true, exif_warning, close_warning};

bool is_unconverted(index_field side) {
    return side != nullptr && global_options.*side == CS_NONE;
}

// The name handed to iconv. Indices outside the table give the table's
// "Invalid Value", which no platform knows, so such a conversion fails
// instead of reading beyond the table.
const char *side_name(const conversion_member &m, index_field side) {
    return side ? vx::cs_name(global_options.*side) : m.fixed_name;
}

void warn_errno(const char *format) {
    const int error = errno;
    vx::report_warning(format, std::strerror(error));
}

// Copies at most `room` bytes unconverted; returns how many.
uint32_t copy_unconverted(const char *in, uint32_t in_len, char *out, uint32_t room) {
    const uint32_t n = std::min(in_len, room);
    if (n > 0) std::memcpy(out, in, n);
    return n;
}

// One iconv call over the whole input into at most `room` bytes; returns the
// bytes produced. Every trouble is a warning.
uint32_t convert_once(const conversion_member &m, const char *in, uint32_t in_len, char *out,
                      uint32_t room) {
    const iconv_t descriptor = iconv_open(side_name(m, m.to), side_name(m, m.from));
    const bool opened = descriptor != reinterpret_cast<iconv_t>(-1);
    if (!opened) warn_errno("iconv_open error: %s\n");

    // iconv's input parameter is not const, but it never writes through it.
    static char empty_input[1] = {'\0'};
    char *in_pos = in_len > 0 ? const_cast<char *>(in) : empty_input;
    std::size_t in_left = in_len;
    char *out_pos = out;
    std::size_t out_left = room;

    if (opened) {
        if (iconv(descriptor, &in_pos, &in_left, &out_pos, &out_left) == static_cast<size_t>(-1))
            warn_errno(m.conversion_warning);
        if (iconv_close(descriptor) != 0) warn_errno(m.close_warning);
    } else {
        // The conversion and the close on a descriptor that was never opened
        // fail as a bad descriptor, and say so, without handing it to iconv.
        errno = EBADF;
        warn_errno(m.conversion_warning);
        errno = EBADF;
        warn_errno(m.close_warning);
    }
    return room - static_cast<uint32_t>(out_left);
}

uint32_t run(const conversion_member &m, const char *in, uint32_t in_len, char *out,
             uint32_t out_size) {
    if (m.terminates) {
        // No room even for the terminator: nothing can be written.
        if (out_size == 0) return 0;
        out[0] = '\0';
    }
    const uint32_t room = m.terminates ? out_size - 1 : out_size;
    const uint32_t n = is_unconverted(m.from) || is_unconverted(m.to)
                           ? copy_unconverted(in, in_len, out, room)
                           : convert_once(m, in, in_len, out, room);
    if (!m.terminates) return n;
    out[n] = '\0';
    return n + 1;
}

} // namespace

uint32_t vx::cs_utf16le_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return run(utf16le_to_cmd, in, in_len, out, out_size);
}

uint32_t vx::cs_cmd_to_utf16le(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return run(cmd_to_utf16le, in, in_len, out, out_size);
}

uint32_t vx::cs_iptc_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return run(iptc_to_cmd, in, in_len, out, out_size);
}

uint32_t vx::cs_cmd_to_iptc(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return run(cmd_to_iptc, in, in_len, out, out_size);
}

uint32_t vx::cs_exif_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return run(exif_to_cmd, in, in_len, out, out_size);
}

uint32_t vx::cs_cmd_to_exif(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return run(cmd_to_exif, in, in_len, out, out_size);
}

uint32_t vx::cs_cmd_to_files(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return run(cmd_to_files, in, in_len, out, out_size);
}

uint32_t vx::cs_named_to_cmd(const char *from_name, const char *in, uint32_t in_len, char *out,
                             uint32_t out_size) {
    const conversion_member named_to_cmd = {nullptr,       cmd,           true,
                                            plain_warning, close_warning, from_name};
    return run(named_to_cmd, in, in_len, out, out_size);
}
