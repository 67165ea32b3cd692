// Recognising an image file's type from its leading bytes, and opening a
// named image file with its type.
#include "vantix/image/image_types.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <sys/stat.h>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "mfile/stream_buffer.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/fileops/fileops.hpp"
#include "vantix/image/buffer_position.hpp"
#include "vantix/image/buffer_reader.hpp"
#include "vantix/image/file_cursor.hpp"

namespace {

// What a name is, asked before it is opened. A FIFO can't be an image file:
// identification reads from offset 0 after a seek, which a pipe refuses, and
// opening one for reading would wait, for ever, until some other process
// opens it for writing. A regular file stands at offset 0 once opened and can
// seek, so its stream needs no lseek to learn where it is. Anything else (a
// directory, a device, a name that can't be looked up) goes the plain way:
// opened, and refused by its own seek or read, with the same messages.
enum class name_kind { regular_file, fifo, other };

name_kind kind_of(const char *path) {
    struct stat status {};
    if (stat(path, &status) != 0) return name_kind::other;
    if (S_ISFIFO(status.st_mode)) return name_kind::fifo;
    return S_ISREG(status.st_mode) ? name_kind::regular_file : name_kind::other;
}

bool matches(const image_signature &row, std::span<const unsigned char> bytes) {
    if (row.id_len > bytes.size()) return false;
    return std::equal(row.signature, row.signature + row.id_len, bytes.begin());
}

// The type of the file open on `file`, from its first 50 bytes, or
// IFT_UNKNOWN when they can't be read (after the read's own message) or match
// no signature. A recognised file is sought back to offset 0: `seek_result`
// receives that seek's result. A regular file's first read brings the bytes
// of its start into the handle's window, where the walk that follows finds
// them.
std::uint16_t identify_open_file(MFILE *file, int &seek_result) {
    vx::file_cursor in(file);
    std::array<unsigned char, vx::identification_bytes> scratch{};
    std::span<const unsigned char> head;
    if (in.read_at(0, scratch, head) != VX_OK || head.size() != vx::identification_bytes)
        return IFT_UNKNOWN;
    buffer_reader reader;
    vx::buf_init(&reader, file, head.data(), vx::identification_bytes, 0);
    reader.byte_order_mm = VX_BYTE_ORDER_MM;
    const std::uint16_t found = vx::identify_image_type(&reader);
    if (found != IFT_UNKNOWN) seek_result = in.seek(0, SEEK_SET);
    return found;
}

} // namespace

const image_signature *vx::find_image_signature(std::span<const unsigned char> bytes) {
    for (const image_signature &row : image_signature_table)
        if (matches(row, bytes)) return &row;
    return nullptr;
}

uint16_t vx::identify_image_type(buffer_reader *reader) {
    const image_signature *row = vx::find_image_signature(vx::remaining_bytes(*reader));
    if (row == nullptr) return IFT_UNKNOWN;
    reader->byte_order_mm = row->byte_order_mm;
    vx::buf_skip(reader, row->id_len);
    vx::report_trace("%sImage file type %d (%s), id_len %d, byte_order_mm %d\n\n", indent_levels[0],
                     row->type, image_type_table[row->type].name, static_cast<int>(row->id_len),
                     row->byte_order_mm);
    return row->type;
}

int vx::open_image_file(const char *path, const char *mode, uint16_t *type, MFILE **handle) {
    *type = IFT_UNKNOWN;
    const name_kind kind = kind_of(path);
    if (kind == name_kind::fifo) return VX_ERR_NOT_IMAGE; // as if opened and refused by the seek
    MFILE *file = vx::mfopen(path, mode);
    if (file == nullptr) {
        vx::report_error("Error: Can't open file %s: %s\n", path, std::strerror(errno));
        return VX_ERR_OPEN;
    }
    if (kind == name_kind::regular_file) vx::mfile::note_regular_file_at_start(*file);

    int seek_result = 0;
    const std::uint16_t found = identify_open_file(file, seek_result);
    if (found == IFT_UNKNOWN) {
        vx::close_file(file); // not handed out
        return VX_ERR_NOT_IMAGE;
    }
    *type = found;
    *handle = file;
    return seek_result != 0 ? VX_ERR_SEEK : VX_OK;
}
