// The C entries of this room: each public function forwards to the library's own one.
#include "settings/settings.hpp"
#include "vantix/diag/entry.hpp"

VX_ENTRY void init_global_options(uint8_t debug) {
    vx::init_global_options(debug);
}

VX_ENTRY int cs_parse_option(char *text) {
    return vx::cs_parse_option(text);
}
