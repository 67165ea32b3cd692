// In-place case conversion through the locale's case mapping.
#include "charset/charset.hpp"

#include <cctype>

namespace {

template <typename Mapping>
void map_in_place(char *text, Mapping mapping) {
    for (; *text != '\0'; ++text) {
        // The <cctype> mappings take the byte as an unsigned char value.
        *text = static_cast<char>(mapping(static_cast<unsigned char>(*text)));
    }
}

} // namespace

void vx::str_to_upper(char *text) {
    map_in_place(text, [](int c) { return std::toupper(c); });
}

void vx::str_to_lower(char *text) {
    map_in_place(text, [](int c) { return std::tolower(c); });
}
