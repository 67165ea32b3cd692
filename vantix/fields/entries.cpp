// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/diag/entry.hpp"
#include "vantix/fields/fields.hpp"
#include "vantix/fields/text_utils.hpp"

// The tokenizer's state is process-wide and next_list_token carries on from whatever state the
// last call left, so this reset must come before the first token of a new list. next_list_item,
// next_field_value and next_field_name do the reset themselves on each call.
VX_ENTRY void reset_list_tokenizer(char quote, char separator) {
    vx::reset_list_tokenizer(quote, separator);
}

// `token` needs room for the longer of FIELD_NAME_MAX and FIELD_VALUE_MAX characters plus a
// terminator.
VX_ENTRY int next_list_token(char **position, char *end, char *token) {
    return vx::next_list_token(position, end, token);
}

VX_ENTRY int next_list_item(char **position, char *end, char *item, char quote, char separator) {
    return vx::next_list_item(position, end, item, quote, separator);
}

// On a pair, both pointers refer to shared static buffers that a later pair overwrites; at the end
// of the list both are null.
VX_ENTRY void next_field_value(char **position, char *end, char **name, char **value, char quote) {
    vx::next_field_value(position, end, name, value, quote);
}

VX_ENTRY char *next_field_name(char **position, char *end, char quote) {
    return vx::next_field_name(position, end, quote);
}

VX_ENTRY int parse_byte_value(const char *text, unsigned char *byte) {
    return vx::parse_byte_value(text, byte);
}

VX_ENTRY int is_all_digits(const char *text) {
    return vx::is_all_digits(text);
}

VX_ENTRY int hex_digit_value(int character) {
    return vx::hex_digit_value(character);
}

VX_ENTRY void replace_chars(char *text, const char *set, char replacement) {
    vx::replace_chars(text, set, replacement);
}

VX_ENTRY int is_printable_n(const char *text, uint32_t n) {
    return vx::is_printable_n(text, n);
}

VX_ENTRY int32_t find_substring_nocase(const char *text, const char *part) {
    return vx::find_substring_nocase(text, part);
}
