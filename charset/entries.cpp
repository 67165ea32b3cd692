// The C entries of this room: each public function forwards to the library's own one.
#include "charset/charset.hpp"
#include "vantix/diag/entry.hpp"

// Passes arguments and results unchanged to the functions of the same names in namespace vx. The
// vx:: qualifier is essential: without it each call would find the entry itself and recurse.
// Nothing is tested here, so pointers and sizes must already meet the callee's rules.
VX_ENTRY int cs_register(const char *name, int32_t *index) {
    return vx::cs_register(name, index);
}

VX_ENTRY int cs_name_is_valid(const char *name) {
    return vx::cs_name_is_valid(name);
}

VX_ENTRY const char *cs_name(int32_t index) {
    return vx::cs_name(index);
}

// The text belongs to the C library, and a later nl_langinfo or setlocale call may overwrite it.
VX_ENTRY const char *locale_codeset(void) {
    return vx::locale_codeset();
}

VX_ENTRY void str_to_upper(char *text) {
    vx::str_to_upper(text);
}

VX_ENTRY void str_to_lower(char *text) {
    vx::str_to_lower(text);
}

// The result counts the terminator: 5 bytes of text give 6, and 0 means that out_size was 0.
VX_ENTRY uint32_t cs_utf16le_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return vx::cs_utf16le_to_cmd(in, in_len, out, out_size);
}

VX_ENTRY uint32_t cs_cmd_to_utf16le(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return vx::cs_cmd_to_utf16le(in, in_len, out, out_size);
}

VX_ENTRY uint32_t cs_iptc_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return vx::cs_iptc_to_cmd(in, in_len, out, out_size);
}

VX_ENTRY uint32_t cs_cmd_to_iptc(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return vx::cs_cmd_to_iptc(in, in_len, out, out_size);
}

VX_ENTRY uint32_t cs_exif_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return vx::cs_exif_to_cmd(in, in_len, out, out_size);
}

// The output has no terminator, so the returned length is the only mark of its end.
VX_ENTRY uint32_t cs_cmd_to_exif(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return vx::cs_cmd_to_exif(in, in_len, out, out_size);
}

VX_ENTRY uint32_t cs_cmd_to_files(const char *in, uint32_t in_len, char *out, uint32_t out_size) {
    return vx::cs_cmd_to_files(in, in_len, out, out_size);
}
