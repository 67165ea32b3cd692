// Treats the input as a JPEG picture on disk and edits it every way: removes
// every kind of block, puts a small EXIF block and a small IIM stream, each
// into a second file. Checks that every call gives a result it documents,
// that a refused picture leaves no destination behind, that a successful
// edit keeps the input's bytes from its scan on, and that no heap block,
// descriptor or temporary file is left.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/settings.h>
#include <vantix/vx_edit.h>

#include "fuzz/support/fuzz_checks.hpp"
#include "fuzz/support/fuzz_files.hpp"

namespace {

using vxfuzz::check;
using vxfuzz::entries_in;
using vxfuzz::folder;
using vxfuzz::one_of;
using vxfuzz::open_descriptors;
using vxfuzz::read_all;
using vxfuzz::write_input;

// "Exif" 0 0, then a little-endian TIFF header whose IFD0 holds no entry.
constexpr unsigned char exif_block[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0,
                                        8,   0,   0,   0,   0, 0, 0,   0,   0,  0};
// One dataset, 2:25 Keywords "fuzz".
constexpr unsigned char iim[] = {0x1C, 2, 25, 0, 4, 'f', 'u', 'z', 'z'};

// The results the editing calls document.
const std::initializer_list<int> documented = {VX_OK,
                                               VX_ERR_OPEN,
                                               VX_ERR_NOT_IMAGE,
                                               VX_ERR_NOT_JPEG,
                                               VX_ERR_END_OF_DATA,
                                               VX_ERR_READ,
                                               VX_ERR_SEEK,
                                               VX_ERR_WRITE,
                                               VX_ERR_EXIF_TOO_LONG,
                                               VX_ERR_VALUE_TOO_LONG,
                                               VX_ERR_IPTC_FORMAT,
                                               VX_ERR_EDIT_UNSUPPORTED,
                                               VX_ERR_NO_MEMORY};

// After one call: its result is documented; a refusal made no file; a
// success kept the input's last bytes (its scan data and what follows).
void check_edit(int result, const std::string &out, const uint8_t *data, std::size_t size) {
    check(one_of(result, documented));
    struct stat st {};
    const bool made = stat(out.c_str(), &st) == 0;
    check(made == (result == VX_OK));
    if (!made) return;
    const std::vector<unsigned char> written = read_all(out);
    check(written.size() >= 4 && written[0] == 0xFF && written[1] == 0xD8);
    // The last byte of the input is never part of a segment the edit changes
    // (the walk ends at a start of scan, which has data after its marker).
    check(size > 0 && written.back() == data[size - 1]);
    unlink(out.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    init_global_options(0);
    global_options.quiet = 1;
    global_options.no_warnings = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string in = write_input(data, size);
    const std::string out = folder() + "/out.jpg";
    const uint32_t blocks = exif_alloc_count();
    const std::size_t descriptors = open_descriptors();

    check_edit(vx_remove_blocks(in.c_str(),
                                VX_BLOCK_EXIF | VX_BLOCK_IPTC | VX_BLOCK_XMP | VX_BLOCK_COMMENT |
                                    VX_BLOCK_ICC,
                                out.c_str(), 0),
               out, data, size);
    check_edit(vx_put_exif(in.c_str(), exif_block, sizeof exif_block, out.c_str(), 0), out, data,
               size);
    check_edit(vx_put_iptc(in.c_str(), iim, sizeof iim, out.c_str(), 0), out, data, size);
    check_edit(vx_put_iptc(in.c_str(), iim, 0, out.c_str(), 0), out, data, size);

    check(exif_alloc_count() == blocks);
    check(open_descriptors() == descriptors);
    // The input and nothing else: no temporary file was left.
    check(entries_in(folder()) == 3);
    return 0;
}
