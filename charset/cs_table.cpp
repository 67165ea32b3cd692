// The character-set name table kept in global_options.
#include "charset/charset.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <span>
#include <string_view>

#include <vantix/settings.h>

#include "vantix/diag/diag.hpp"

namespace {

// Keeps character-set names in the fixed table in global_options and finds them again by index.
// Registration looks for room, probes the name with iconv and appends it; the index handed out is
// the entry's position. No search for duplicates is made, so a repeated name takes a second slot.
constexpr std::string_view unknown_name = "UNKNOWN";
constexpr std::string_view locale_name = "LOCALE";

// Copies at most destination.size() - 1 characters of source and terminates.
void copy_cut(std::span<char> destination, std::string_view source) {
    // One byte is kept for the terminator, so the destination must not be empty: size 0 would wrap
    // to a huge limit.
    const std::size_t n = std::min(source.size(), destination.size() - 1);
    std::memcpy(destination.data(), source.data(), n);
    destination[n] = '\0';
}

// The first CS_NAME_MAX characters of name: what the table would store.
std::string_view stored_part(const char *name) {
    return {name, strnlen(name, CS_NAME_MAX)};
}

int32_t append_entry(std::string_view name) {
    global_options_t &options = global_options;
    // The old count is the new entry's index; the caller has already made sure that a slot is
    // free.
    const auto index = static_cast<int32_t>(options.cs_count);
    copy_cut(options.cs_names[index], name);
    ++options.cs_count;
    return index;
}

} // namespace

int vx::cs_name_is_valid(const char *name) {
    std::array<char, CS_NAME_MAX + 1> upper{};
    copy_cut(upper, stored_part(name));
    vx::str_to_upper(upper.data());
    if (upper.data() == unknown_name) return 1;

    const iconv_t descriptor = iconv_open(upper.data(), "UTF-16LE");
    if (descriptor == reinterpret_cast<iconv_t>(-1)) return 0;
    iconv_close(descriptor);
    return 1;
}

int vx::cs_register(const char *name, int32_t *index) {
    if (name == unknown_name) {
        *index = CS_NONE;
        return 1;
    }
    // Tested after UNKNOWN, which needs no slot and so still succeeds with a full table.
    if (global_options.cs_count >= CS_TABLE_SIZE) {
        vx::report_error("Fatal Error: Charset name table is full.\n");
        return 0;
    }
    if (vx::cs_name_is_valid(name)) {
        *index = append_entry(stored_part(name));
        return 1;
    }
    if (name == locale_name) {
        *index = append_entry(vx::locale_codeset());
        return 1;
    }
    return 0;
}

const char *vx::cs_name(int32_t index) {
    // As unsigned, -1 becomes 4294967295, so this one comparison rejects negative indices too.
    if (static_cast<uint32_t>(index) >= global_options.cs_count) return "Invalid Value";
    return global_options.cs_names[index];
}

const char *vx::locale_codeset() {
    return nl_langinfo(CODESET);
}
