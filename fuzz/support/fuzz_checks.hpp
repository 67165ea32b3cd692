// The checks the fuzz targets make after every step: a failed one stops the
// run with a trap, which the fuzzer reports as a crash with its input.
#pragma once

#include <algorithm>
#include <cerrno>
#include <initializer_list>

#include <vantix/mfile.h>

namespace vxfuzz {

inline void check(bool condition) {
    if (!condition) __builtin_trap();
}

// Whether `value` is one of the results an operation documents.
inline bool one_of(int value, std::initializer_list<int> allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// A memory file's handle still describes a position and data inside its
// buffer, and holds no error other than an invalid argument.
inline void check_sound(const MFILE *h) {
    check(h->base <= h->data_end && h->data_end <= h->limit && h->base <= h->pos &&
          h->pos <= h->limit && h->limit - h->base == h->capacity &&
          (h->error == 0 || h->error == EINVAL));
}

} // namespace vxfuzz
