// The character-set option: a CMD=...,EXIF=...,IPTC=... list applied to the settings.
#include "settings/settings.hpp"

#include <array>
#include <cstring>
#include <string_view>

#include "charset/charset.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/fields/fields.hpp"

namespace {

// The switch character that messages print before the option letter.
constexpr char switch_char = '-';

// The three types of the option and the settings each one sets: CMD sets both
// command-line indices.
struct cs_type {
    const char *name;
    int32_t global_options_t::*index;
    int32_t global_options_t::*also = nullptr;
};
constexpr std::array<cs_type, 3> cs_types = {{
    {"CMD", &global_options_t::cs_cmd, &global_options_t::cs_cmd_files},
    {"EXIF", &global_options_t::cs_exif},
    {"IPTC", &global_options_t::cs_iptc},
}};

// Whether each type has been set by this option already: only its first successful item
// takes effect.
using type_marks = std::array<bool, cs_types.size()>;

// Applies one upper-cased item; false when it was refused. A refused name leaves the
// type's settings alone.
bool apply_item(const char *type, const char *name, type_marks &marks) {
    const std::string_view kind = type;
    for (std::size_t i = 0; i < cs_types.size(); ++i) {
        const cs_type &t = cs_types[i];
        if (kind != t.name) continue;
        if (marks[i]) {
            vx::report_warning("Warning: Attempt to set %s character set mutlple times on %cp "
                               "option, only first value used.\n",
                               t.name, switch_char);
            return true;
        }
        int32_t index = CS_NONE;
        if (!vx::cs_register(name, &index)) {
            vx::report_error("Error: Unrecognised %s character set name '%s' on /p option.\n",
                             t.name, name);
            return false;
        }
        global_options.*t.index = index;
        if (t.also) global_options.*t.also = index;
        marks[i] = true;
        return true;
    }
    vx::report_error("Error: Invalid character set type '%s' on %cp option.\n", type, switch_char);
    return false;
}

} // namespace

int vx::cs_parse_option(char *text) {
    char *position = text;
    char *const end = text + std::strlen(text);
    type_marks marks{};
    int error = 0;
    char *type = nullptr;
    char *name = nullptr;
    for (vx::next_field_value(&position, end, &type, &name, global_options.quote_char);
         type != nullptr;
         vx::next_field_value(&position, end, &type, &name, global_options.quote_char)) {
        // Upper case in the reader's own buffers, before the types are compared and the
        // names registered: "unknown" and "locale" are the special names here too.
        vx::str_to_upper(type);
        vx::str_to_upper(name);
        if (!apply_item(type, name, marks)) error = 1;
    }
    return error;
}
