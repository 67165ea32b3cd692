// The library's own functions behind <vantix/settings.h>, which documents the contract of each.
#pragma once

#include <vantix/settings.h>

namespace vx {

void init_global_options(uint8_t debug);
int cs_parse_option(char *text);

} // namespace vx
