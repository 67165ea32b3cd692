// Month numbers from their three-letter English names and back.
#include "vantix/datetime/datetime.hpp"

#include <string_view>

namespace {

// ASCII case folding: month names are ASCII, and the locale's folding would let a
// single-byte locale map other letters onto them (or 'I' away from 'i').
constexpr char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

} // namespace

int vx::month_from_name(const char *name) {
    const std::string_view wanted = name;
    for (int32_t n = 1; n <= 12; ++n)
        if (equal_ignoring_case(wanted, month_table[n].abbrev)) return n;
    return -1;
}

const char *vx::month_name(int32_t number) {
    if (number < 1 || number > 12) return "xxx";
    return month_table[number].abbrev;
}
