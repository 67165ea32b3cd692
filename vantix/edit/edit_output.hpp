// Where an edited picture goes: an output (vx_output.h) that replaces the
// destination only when the whole picture was written, the picture itself
// included, which is read to the end before the output is put in its place.
#pragma once

#include <sys/stat.h>

#include <vantix/errors.h>
#include <vantix/image_types.h>
#include <vantix/vx_output.h>

#include "vantix/output/output.hpp"

namespace vx::edit {

// Opens an output for `destination` with `flags`, lets `write(MFILE *)`
// write everything after the start marker, and finishes the output with
// what it returned: the first failure, or VX_OK when the destination holds
// the new picture.
template <class Write>
[[nodiscard]] int write_output(const char *destination, unsigned flags, Write &&write) {
    vx_output out{};
    int result = vx::vx_output_open(&out, destination, IFT_JPEG, flags);
    if (result == VX_OK) result = write(out.handle);
    return vx::vx_output_finish(&out, result);
}

// Whether both names lead to one file (through links too): a picture edited
// in place. False when either can't be looked at, a destination yet to be
// made among them.
[[nodiscard]] inline bool same_file(const char *one, const char *other) {
    struct stat a {};
    struct stat b {};
    return stat(one, &a) == 0 && stat(other, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace vx::edit
