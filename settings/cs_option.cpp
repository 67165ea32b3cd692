// The character-set option: a CMD=...,EXIF=...,IPTC=... list applied to the settings.
#include <vantix/settings.h>

#include <cstring>
#include <string_view>

#include <vantix/charset.h>
#include <vantix/fields.h>

#include "vantix/diag/diag.hpp"

namespace {

// The switch character that messages print before the option letter.
constexpr char switch_char = '-';

// Whether each type has been set by this option already: only its first successful item
// takes effect.
struct type_marks {
    bool cmd = false;
    bool exif = false;
    bool iptc = false;
};

// CMD sets both command-line indices, so it registers into a temporary first.
bool apply_cmd(const char *name, type_marks &marks) {
    if (marks.cmd) {
        vx::report_warning("Warning: Attempt to set CMD character set mutlple times on %cp "
                           "option, only first value used.\n",
                           switch_char);
        return true;
    }
    int32_t index = CS_NONE;
    if (!cs_register(name, &index)) {
        vx::report_error("Error: Unrecognised CMD character set name '%s' on /p option.\n", name);
        return false;
    }
    global_options.cs_cmd_files = index;
    global_options.cs_cmd = index;
    marks.cmd = true;
    return true;
}

// EXIF and IPTC register straight into their index, which a refusal leaves alone.
bool apply_metadata(const char *name, bool &mark, int32_t &index, const char *repeat_warning,
                    const char *refusal) {
    if (mark) {
        vx::report_warning(repeat_warning, switch_char);
        return true;
    }
    if (!cs_register(name, &index)) {
        vx::report_error(refusal, name);
        return false;
    }
    mark = true;
    return true;
}

// Applies one upper-cased item; false when it was refused.
bool apply_item(const char *type, const char *name, type_marks &marks) {
    const std::string_view kind = type;
    if (kind == "CMD") return apply_cmd(name, marks);
    if (kind == "EXIF")
        return apply_metadata(name, marks.exif, global_options.cs_exif,
                              "Warning: Attempt to set EXIF character set mutlple times on %cp "
                              "option, only first value used.\n",
                              "Error: Unrecognised EXIF character set name '%s' on /p option.\n");
    if (kind == "IPTC")
        return apply_metadata(name, marks.iptc, global_options.cs_iptc,
                              "Warning: Attempt to set IPTC character set mutlple times on %cp "
                              "option, only first value used.\n",
                              "Error: Unrecognised IPTC character set name '%s' on /p option.\n");
    vx::report_error("Error: Invalid character set type '%s' on %cp option.\n", type, switch_char);
    return false;
}

} // namespace

extern "C" int cs_parse_option(char *text) {
    char *position = text;
    char *const end = text + std::strlen(text);
    type_marks marks;
    int error = 0;
    char *type = nullptr;
    char *name = nullptr;
    for (next_field_value(&position, end, &type, &name, global_options.quote_char); type != nullptr;
         next_field_value(&position, end, &type, &name, global_options.quote_char)) {
        // Upper case in the reader's own buffers, before the types are compared and the
        // names registered: "unknown" and "locale" are the special names here too.
        str_to_upper(type);
        str_to_upper(name);
        if (!apply_item(type, name, marks)) error = 1;
    }
    return error;
}
