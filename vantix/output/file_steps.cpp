// Linking and renaming files into place, with the failures tests can ask for.
#include "vantix/output/file_steps.hpp"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

#include "vantix/output/output_testing.hpp"

namespace {

int link_failure = 0;
int rename_failure = 0;

} // namespace

void vx::output_testing::fail_links(int error) {
    link_failure = error;
}

void vx::output_testing::fail_next_rename(int error) {
    rename_failure = error;
}

int vx::output::link_file(const char *existing, const char *name) {
    if (link_failure != 0) {
        errno = link_failure;
        return -1;
    }
    return link(existing, name);
}

int vx::output::rename_file(const char *from, const char *to) {
    if (rename_failure != 0) {
        errno = rename_failure;
        rename_failure = 0;
        return -1;
    }
    return std::rename(from, to);
}
