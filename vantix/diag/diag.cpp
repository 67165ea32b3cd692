#include "vantix/diag/diag.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <vantix/settings.h>

namespace vx {

namespace {

void vreport(const char *format, std::va_list arguments) {
    std::vfprintf(stderr, format, arguments);
}

} // namespace

void report_error(const char *format, ...) {
    if (global_options.quiet) return;
    std::va_list arguments;
    va_start(arguments, format);
    vreport(format, arguments);
    va_end(arguments);
}

void report_warning(const char *format, ...) {
    if (global_options.no_warnings) return;
    std::va_list arguments;
    va_start(arguments, format);
    vreport(format, arguments);
    va_end(arguments);
}

void assert_stop(int line) {
    std::printf("ASSERT failed at %d in %s\n", line, source_unit);
    std::exit(1);
}

void internal_stop() {
    std::exit(-1);
}

} // namespace vx
