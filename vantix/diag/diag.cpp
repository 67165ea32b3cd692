/*
 * Turns printf-style calls into message lines of a given kind and ends the process on fatal
 * conditions. The variadic functions share one macro body, which tests a global option at call
 * time and then hands the unformatted arguments to write_message. The macro names the parameter
 * format directly, so a function using it must call its parameter that.
 */
#include "vantix/diag/diag.hpp"

#include <cstdarg>
#include <cstdlib>

#include <vantix/settings.h>
#include <vantix/vx_messages.h>

#include "vantix/diag/message_handler.hpp"

namespace vx {

// Each report checks its flag before anything is formatted: a silenced
// message never reaches the handler.
#define VX_REPORT(kind, silenced)                                                                  \
    do {                                                                                           \
        if (silenced) return;                                                                      \
        std::va_list arguments;                                                                    \
        va_start(arguments, format);                                                               \
        write_message(kind, format, arguments);                                                    \
        va_end(arguments);                                                                         \
    } while (0)

void report_error(const char *format, ...) {
    VX_REPORT(VX_MSG_ERROR, global_options.quiet);
}

void report_internal(const char *format, ...) {
    VX_REPORT(VX_MSG_INTERNAL, global_options.quiet);
}

void report_warning(const char *format, ...) {
    // Warnings have a flag of their own: quiet alone does not silence them.
    VX_REPORT(VX_MSG_WARNING, global_options.no_warnings);
}

void report_trace(const char *format, ...) {
    // Negated because tracing is opt-in, unlike the other kinds.
    VX_REPORT(VX_MSG_TRACE, !global_options.trace);
}

namespace {

// The assertion's message, which nothing silences.
[[gnu::format(printf, 1, 2)]] void say_assertion(const char *format, ...) {
    VX_REPORT(VX_MSG_ASSERT, false);
}

} // namespace

#undef VX_REPORT

void assert_stop(int line) {
    say_assertion("ASSERT failed at %d in %s\n", line, source_unit);
    // Reached even when an installed handler took the message and returned; exit also flushes
    // stdout, where the line goes by default.
    std::exit(1);
}

void internal_stop() {
    std::exit(-1);
}

} // namespace vx
