// vx_remove_blocks: every segment of the named kinds left out of a picture,
// every other byte copied as it was.
#include <cstdint>

#include <vantix/errors.h>

#include "vantix/diag/diag.hpp"
#include "vantix/edit/block_kinds.hpp"
#include "vantix/edit/edit.hpp"
#include "vantix/edit/edit_output.hpp"
#include "vantix/edit/picture.hpp"
#include "vantix/edit/picture_writer.hpp"

namespace vx::edit {

namespace {

// Walks the picture to SOS; `found` tells whether any segment is of the
// named kinds.
int find_blocks(picture &p, unsigned blocks, bool &found) {
    found = false;
    return p.walk([&](const jpeg::segment &s) -> int {
        unsigned kind = 0;
        if (const int looked = p.kind_of(s, blocks, kind)) return looked;
        found = found || (kind & blocks) != 0;
        return VX_OK;
    });
}

// Copies the picture, leaving out each segment of the named kinds; the fill
// bytes before it stay.
int write_without(picture &p, unsigned blocks, MFILE *out) {
    picture_writer writer(p.reader(), out);
    const int walked = p.walk([&](const jpeg::segment &s) -> int {
        unsigned kind = 0;
        if (const int looked = p.kind_of(s, blocks, kind)) return looked;
        if ((kind & blocks) == 0) return VX_OK;
        if (const int kept = writer.keep_until(s.offset)) return kept;
        writer.skip_to(s.end());
        return VX_OK;
    });
    if (walked != VX_OK) return walked;
    return writer.keep_rest();
}

} // namespace

} // namespace vx::edit

int vx::vx_remove_blocks(const char *image, unsigned blocks, const char *destination,
                         unsigned flags) {
    if (image == nullptr || destination == nullptr) return VX_ERR_INVALID_VALUE;
    if ((blocks & ~edit::all_block_kinds) != 0) {
        vx::report_error("Error: Unknown kinds of blocks to remove: 0x%x\n",
                         blocks & ~edit::all_block_kinds);
        return VX_ERR_INVALID_VALUE;
    }
    edit::picture p;
    if (const int opened = p.open_jpeg(image)) return opened;
    bool found = false;
    if (const int walked = edit::find_blocks(p, blocks, found)) return walked;
    // Nothing to leave out of the picture itself: it stays as it is, and no
    // backup of it is made.
    if (!found && edit::same_file(image, destination)) return VX_OK;
    return edit::write_output(
        destination, flags, [&](MFILE *out) -> int { return edit::write_without(p, blocks, out); });
}
