// The settings record and its start-up initialisation from the environment.
#include "settings/settings.hpp"

#include <cstdlib>

#include "charset/charset.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/diag/entry.hpp"

extern "C" {
// Static storage makes the record all zeros until init_global_options runs; nothing in that
// function resets cs_count, so names it registers go after those already in the table.
VX_EXPORTED global_options_t global_options;
}
extern "C" VX_EXPORTED const char vantix_revision[] = "$Revision: 1.143 $";

namespace {

constexpr const char *default_cmd_charset = "ISO-8859-1";
constexpr const char *default_metadata_charset = "LATIN1";

void report_bad_variable(const char *variable, const char *value, const char *fallback) {
    vx::report_error("Error: Invalid environment variable value %s=%s, defaulting to '%s'.\n",
                     variable, value, fallback);
}

// EXIF and IPTC: the variable's value, or LATIN1 when it is unset or unusable.
void register_metadata_charset(const char *variable, int32_t *index) {
    // A variable that is set but empty is not null, so it goes to cs_register like other values.
    const char *value = std::getenv(variable);
    if (value != nullptr) {
        if (vx::cs_register(value, index)) return;
        report_bad_variable(variable, value, default_metadata_charset);
    }
    vx::cs_register(default_metadata_charset, index);
}

} // namespace

// Clears quiet and no_warnings before the registrations, since those settings decide whether a bad
// variable is reported. Registrations take up to five of the six table entries: two for the
// command-line default, one for VANTIX_CS_CMD, one each for EXIF and IPTC.
void vx::init_global_options(uint8_t debug) {
    global_options_t &options = global_options;
    options.quiet = 0;
    options.no_warnings = 0;
    options.tool_flag_1 = 0;
    options.tool_flag_2 = 0;
    options.trace = 0;
    options.debug = debug;

    options.quote_char = '"';
    options.separator_char = ';';

    options.thumbnail_template = "[file-base]-th.jpg";
    // The lengths leave out the terminating zero: 11 characters of "[file-base]" and 7 of
    // "-th.jpg" make 18.
    options.thumbnail_template_len = 18;
    options.audio_template = "[file-base].wav";
    options.audio_template_len = 15;
    options.exif_template = "[file-base].exi";
    options.exif_template_len = 15;

    const char *unicode = std::getenv("VANTIX_UNICODE_COMMENT");
    // The first character decides: "yes" and "Y" turn it on, "1" and an empty value don't.
    options.unicode_comment = unicode != nullptr && (unicode[0] == 'y' || unicode[0] == 'Y');

    // The two command-line defaults take separate entries holding the same name.
    vx::cs_register(default_cmd_charset, &options.cs_cmd_files);
    vx::cs_register(default_cmd_charset, &options.cs_cmd);

    if (const char *value = std::getenv("VANTIX_CS_CMD"); value != nullptr) {
        // Both fields change together after a success; a refusal leaves them on the default
        // registered above.
        int32_t index = 0;
        if (vx::cs_register(value, &index)) {
            options.cs_cmd_files = index;
            options.cs_cmd = index;
        } else {
            report_bad_variable("VANTIX_CS_CMD", value, default_cmd_charset);
        }
    }

    register_metadata_charset("VANTIX_CS_EXIF", &options.cs_exif);
    register_metadata_charset("VANTIX_CS_IPTC", &options.cs_iptc);
}
