// The typical request in one call: the EXIF block of an image file into a
// JPEG file of its own, which replaces the destination only when the whole
// copy succeeded.
#include "vantix/requests/requests.hpp"

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "vantix/exif/exif_check.hpp"
#include "vantix/image/image_blocks.hpp"
#include "vantix/image/image_file.hpp"
#include "vantix/output/output.hpp"

namespace {

// An image file open for reading (closed when the request ends) and where
// its blocks lie.
class source_file {
  public:
    // Opens and identifies `path`, then locates its blocks and checks its
    // EXIF block. Returns the first failure.
    int open(const char *path) {
        // With VX_ERR_SEEK the handle is handed out all the same and closed
        // with the file; with the other failures none is.
        if (const int opened = file_.open(path)) return opened;
        if (const int located = vx::locate_image_blocks(file_.handle(), file_.type(), &places_))
            return located;
        // The check leaves an MRW handle where the walk put it, where
        // exif_copy starts.
        return vx::vx_exif_check(file_.handle(), file_.type(), &places_);
    }

    int copy_to(MFILE *destination) const {
        return vx::exif_copy(file_.handle(), file_.type(), &places_, destination);
    }

  private:
    vx::image_file file_;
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
