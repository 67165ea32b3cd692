// Diagnostics and process stops shared by every part of the library.
#pragma once

#include <string_view>

namespace vx {

// Name under which the library's assertion and unreachable-state messages
// identify their source unit.
inline constexpr const char *source_unit = "vantix";

// One line on stderr, unless global_options.quiet is set.
[[gnu::format(printf, 1, 2)]] void report_error(const char *format, ...);

// One line on stderr, unless global_options.no_warnings is set.
[[gnu::format(printf, 1, 2)]] void report_warning(const char *format, ...);

// "ASSERT failed at <line> in vantix" on stdout, then exit status 1.
// Never silenced by quiet.
[[noreturn]] void assert_stop(int line);

// An internal inconsistency: exit status 255 (exit(-1)). The caller prints
// its own message first, under quiet.
[[noreturn]] void internal_stop();

} // namespace vx

// Checks a condition that callers of the library must guarantee.
#define VX_ASSERT(condition)                                                                       \
    do {                                                                                           \
        if (!(condition)) ::vx::assert_stop(__LINE__);                                             \
    } while (0)
