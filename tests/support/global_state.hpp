// Puts the library's process-wide settings back to their state at process start.
#pragma once

#include <cstring>

#include <vantix/settings.h>

namespace vxtest {

inline void clear_global_options() { std::memset(&global_options, 0, sizeof global_options); }

} // namespace vxtest
