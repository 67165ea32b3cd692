// An image file opened for reading by open_image_file, closed on every way
// out, and its size: what the readers of a file's blocks share.
#pragma once

#include <cstdint>
#include <cstdio>

#include <vantix/errors.h>
#include <vantix/image_types.h>
#include <vantix/mfile.h>

#include "mfile/mfile.hpp"
#include "vantix/fileops/fileops.hpp"
#include "vantix/image/image_types.hpp"

namespace vx {

class image_file {
  public:
    image_file() = default;
    image_file(const image_file &) = delete;
    image_file &operator=(const image_file &) = delete;
    ~image_file() {
        if (handle_ != nullptr) vx::close_file(handle_);
    }
    // open_image_file(path, "rb", ...): its result; the handle it hands out
    // (also with VX_ERR_SEEK) is closed with this holder.
    [[nodiscard]] int open(const char *path) {
        return vx::open_image_file(path, "rb", &type_, &handle_);
    }
    [[nodiscard]] MFILE *handle() const { return handle_; }
    [[nodiscard]] std::uint16_t type() const { return type_; }

  private:
    MFILE *handle_ = nullptr;
    std::uint16_t type_ = IFT_UNKNOWN;
};

// The file's size, from a seek to its end (the handle is left there): VX_OK,
// or VX_ERR_SEEK.
[[nodiscard]] inline int size_of(MFILE *handle, std::uint32_t &size) {
    if (vx::mfseek(handle, 0, SEEK_END) != 0) return VX_ERR_SEEK;
    const std::int32_t end = vx::mftell(handle);
    if (end < 0) return VX_ERR_SEEK;
    size = static_cast<std::uint32_t>(end);
    return VX_OK;
}

} // namespace vx
