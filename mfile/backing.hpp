// The two backings of an MFILE handle. Each one implements the handle
// operations with stdio's arguments and results; mfile.cpp picks one per
// handle and is the only place that asks which kind a handle is.
#pragma once

#include <cstddef>
#include <cstdint>

#include <vantix/mfile.h>

#include "mfile/window.hpp"

namespace vx::mfile {

struct backing {
    std::size_t (*read)(void *buffer, std::size_t size, std::size_t count, MFILE &handle);
    std::size_t (*write)(const void *buffer, std::size_t size, std::size_t count, MFILE &handle);
    int32_t (*tell)(MFILE &handle);
    int (*seek)(MFILE &handle, int32_t offset, int whence);
    int (*error)(MFILE &handle);
    // 0, or EOF with errno set when the system refused buffered output.
    int (*flush)(MFILE &handle);
    // The bytes the handle holds, and placing the handle among them
    // (window.hpp).
    bool (*hold)(MFILE &handle, std::int64_t upto, window &held);
    void (*place)(MFILE &handle, std::int64_t offset, bool read);
};

// A caller's buffer: the fields capacity .. error of the handle.
extern const backing memory_backing;

// A stdio stream: the field fp of the handle.
extern const backing stream_backing;

} // namespace vx::mfile
