// The typical request in one call: the EXIF block of an image file into a
// JPEG file of its own, which replaces the destination only when the whole
// copy succeeded.
#include "vantix/requests/requests.hpp"

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "vantix/fileops/fileops.hpp"
#include "vantix/exif/exif_check.hpp"
#include "vantix/image/image_blocks.hpp"
#include "vantix/image/image_types.hpp"
#include "vantix/output/output.hpp"

namespace {

// An image file open for reading, closed when the request ends.
class source_file {
  public:
    source_file() = default;
    source_file(const source_file &) = delete;
    source_file &operator=(const source_file &) = delete;
    ~source_file() {
        if (handle_ != nullptr) vx::close_file(handle_);
    }

    // Opens and identifies `path`, then locates its blocks and checks its
    // EXIF block. Returns the first failure.
    int open(const char *path) {
        // With VX_ERR_SEEK the handle is handed out all the same and closed
        // with this source; with the other failures none is.
        const int opened = vx::open_image_file(path, "rb", &type_, &handle_);
        if (opened != VX_OK) return opened;
        if (const int located = vx::locate_image_blocks(handle_, type_, &places_)) return located;
        // The check leaves an MRW handle where the walk put it, where
        // exif_copy starts.
        return vx::vx_exif_check(handle_, type_, &places_);
    }

    int copy_to(MFILE *destination) const {
        return vx::exif_copy(handle_, type_, &places_, destination);
    }

  private:
    MFILE *handle_ = nullptr;
    uint16_t type_ = IFT_UNKNOWN;
    block_locations places_{};
};

} // namespace

int vx::vx_copy_exif(const char *source, const char *destination, unsigned flags) {
    source_file image;
    if (const int opened = image.open(source)) return opened;
    vx_output out{};
    int result = vx::vx_output_open(&out, destination, IFT_JPEG, flags);
    if (result == VX_OK) result = image.copy_to(out.handle);
    return vx::vx_output_finish(&out, result);
}
