// Text and number utilities for checking what a user typed. Classes are the "C"
// locale's, spelled out so that no locale in force can widen them.
#include "vantix/fields/text_utils.hpp"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool is_octal_digit(char c) {
    return c >= '0' && c <= '7';
}

// White space that "%d" skips in the "C" locale.
constexpr bool is_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Digits from text in the given base, accumulated modulo 256; the position after the
// last digit, or text itself when there is none.
const char *read_digits(const char *text, unsigned base, bool (*accepts)(char), unsigned &value) {
    const char *p = text;
    for (; accepts(*p); ++p)
        value = (value * base + static_cast<unsigned>(*p - '0')) % 256u;
    return p;
}

} // namespace

int vx::parse_byte_value(const char *text, unsigned char *byte) {
    unsigned value = 0;
    if (text[0] == '0') { // octal: the leading '0' is itself a digit
        read_digits(
            text, 8, [](char c) { return is_octal_digit(c); }, value);
        *byte = static_cast<unsigned char>(value);
        return 0;
    }
    const char *p = text;
    while (is_space(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (read_digits(
            p, 10, [](char c) { return is_digit(c); }, value) == p)
        return 1;
    *byte = static_cast<unsigned char>(negative ? (256u - value) % 256u : value);
    return 0;
}

int vx::is_all_digits(const char *text) {
    for (; *text != '\0'; ++text)
        if (!is_digit(*text)) return 0;
    return 1;
}

int vx::hex_digit_value(int character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    return -1;
}

void vx::replace_chars(char *text, const char *set, char replacement) {
    std::array<bool, 256> in_set{};
    for (; *set != '\0'; ++set)
        in_set[static_cast<unsigned char>(*set)] = true;
    for (; *text != '\0'; ++text)
        if (in_set[static_cast<unsigned char>(*text)]) *text = replacement;
}

int vx::is_printable_n(const char *text, uint32_t n) {
    // The terminator is not printable, so the walk never passes it.
    for (uint32_t i = 0; i < n; ++i)
        if (text[i] < ' ' || text[i] > '~') return 0;
    return 1;
}

int32_t vx::find_substring_nocase(const char *text, const char *part) {
    const std::string_view haystack = text;
    const std::string_view needle = part;
    if (needle.size() > haystack.size()) return -1;
    for (std::size_t at = 0; at <= haystack.size() - needle.size(); ++at) {
        std::size_t i = 0;
        while (i < needle.size() && fold(haystack[at + i]) == fold(needle[i]))
            ++i;
        if (i == needle.size()) return static_cast<int32_t>(at);
    }
    return -1;
}
