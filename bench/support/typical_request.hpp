// The typical request on each side, as the benchmarks and the call-counting
// program make it: open a JPEG (or MRW) file, identify it, locate its blocks,
// copy the EXIF block into memory and close; or libexif's loader on the same
// file, which also ends with the raw EXIF block in memory.
#pragma once

#include <array>

#include <vantix/vantix.h>

#ifdef VANTIX_BENCH_LIBEXIF
#include <libexif/exif-loader.h>
#endif

namespace vxbench {

// Where the EXIF block lands: room for the largest segment.
inline std::array<unsigned char, 70000> exif_destination;

// True when every step succeeded. Every handle is closed on every path, the
// one open_image_file hands out with VX_ERR_SEEK included.
inline bool vantix_request(const char *path) {
    uint16_t type = 0;
    MFILE *source = nullptr;
    if (const int opened = open_image_file(path, "rb", &type, &source); opened != VX_OK) {
        if (opened == VX_ERR_SEEK) mfclose(source); // handed out all the same
        return false;
    }
    block_locations places;
    bool done = locate_image_blocks(source, type, &places) == VX_OK;
    done = done && vx_exif_check(source, type, &places) == VX_OK;
    MFILE *destination = mfopen_memfile(exif_destination.data(), exif_destination.size(), 0);
    done = done && destination != nullptr && exif_copy(source, type, &places, destination) == VX_OK;
    if (destination != nullptr) mfclose(destination);
    mfclose(source);
    return done;
}

#ifdef VANTIX_BENCH_LIBEXIF
// True when the loader found an EXIF block.
inline bool libexif_request(const char *path) {
    ExifLoader *loader = exif_loader_new();
    exif_loader_write_file(loader, path);
    const unsigned char *buffer = nullptr;
    unsigned int size = 0;
    exif_loader_get_buf(loader, &buffer, &size);
    const bool done = size != 0 && buffer != nullptr;
    exif_loader_unref(loader);
    return done;
}
#endif

} // namespace vxbench
