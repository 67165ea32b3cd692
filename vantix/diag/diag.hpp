// Diagnostics and process stops shared by every part of the library. Every
// message goes out through write_message (message_handler.hpp): to the
// program's handler, or to its kind's stream.
#pragma once

#include <string_view>

namespace vx {

// Name under which the library's assertion and unreachable-state messages
// identify their source unit.
inline constexpr const char *source_unit = "vantix";

// An error message (VX_MSG_ERROR, stderr), unless global_options.quiet is set.
[[gnu::format(printf, 1, 2)]] void report_error(const char *format, ...);

// An internal error, "Internal Error: ..." (VX_MSG_INTERNAL, stderr), unless
// global_options.quiet is set.
[[gnu::format(printf, 1, 2)]] void report_internal(const char *format, ...);

// A warning (VX_MSG_WARNING, stderr), unless global_options.no_warnings is set.
[[gnu::format(printf, 1, 2)]] void report_warning(const char *format, ...);

// The identification trace (VX_MSG_TRACE, stdout), only while
// global_options.trace is set.
[[gnu::format(printf, 1, 2)]] void report_trace(const char *format, ...);

// "ASSERT failed at <line> in vantix" (VX_MSG_ASSERT, stdout), then exit
// status 1. Never silenced by quiet.
[[noreturn]] void assert_stop(int line);

// An internal inconsistency: exit status 255 (exit(-1)). The caller reports
// its own message first, through report_internal.
[[noreturn]] void internal_stop();

} // namespace vx

// Checks a condition that callers of the library must guarantee.
#define VX_ASSERT(condition)                                                                       \
    do {                                                                                           \
        if (!(condition)) ::vx::assert_stop(__LINE__);                                             \
    } while (0)
