// Temporary file names that differ between processes and between calls.
#include "vantix/files/file_lists.hpp"

#include <cstdio>
#include <unistd.h>

namespace {

uint32_t temp_name_counter = 0;

} // namespace

int vx::make_temp_name(char *out) {
    // The counter is printed through the format's %d; it would need 2^31
    // names before that shows.
    const int length = std::sprintf(out, "vantix_%lx%d", static_cast<unsigned long>(getpid()),
                                    static_cast<int>(temp_name_counter));
    ++temp_name_counter;
    return length;
}
