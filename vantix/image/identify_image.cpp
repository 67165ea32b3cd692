// Recognising an image file's type from its leading bytes, and opening a
// named image file with its type.
#include <vantix/image_types.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <sys/stat.h>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/settings.h>

#include "vantix/image/buffer_position.hpp"
#include "vantix/diag/diag.hpp"

namespace {

// A FIFO can't be an image file: identification reads from offset 0 after a
// seek, which a pipe refuses. Opening one for reading would also wait, for
// ever, until some other process opens it for writing.
bool names_a_fifo(const char *path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISFIFO(status.st_mode);
}

// Identification looks at the first 50 bytes; the longest signature is 23.
constexpr std::uint32_t identification_bytes = 50;

bool matches(const image_signature &row, std::span<const unsigned char> bytes) {
    if (row.id_len > bytes.size()) return false;
    return std::equal(row.signature, row.signature + row.id_len, bytes.begin());
}

} // namespace

extern "C" {

uint16_t identify_image_type(buffer_reader *reader) {
    const std::span<const unsigned char> bytes = vx::remaining_bytes(*reader);
    for (const image_signature &row : image_signature_table) {
        if (!matches(row, bytes)) continue;
        reader->byte_order_mm = row.byte_order_mm;
        buf_skip(reader, row.id_len);
        vx::report_trace("%sImage file type %d (%s), id_len %d, byte_order_mm %d\n\n",
                         indent_levels[0], row.type, image_type_table[row.type].name,
                         static_cast<int>(row.id_len), row.byte_order_mm);
        return row.type;
    }
    return IFT_UNKNOWN;
}

int open_image_file(const char *path, const char *mode, uint16_t *type, MFILE **handle) {
    *type = IFT_UNKNOWN;
    if (names_a_fifo(path)) return VX_ERR_NOT_IMAGE; // as if opened and refused by the seek
    MFILE *file = mfopen(path, mode);
    if (file == nullptr) {
        vx::report_error("Error: Can't open file %s: %s\n", path, std::strerror(errno));
        return VX_ERR_OPEN;
    }

    std::array<unsigned char, identification_bytes> head{};
    std::uint32_t bytes_read = 0;
    if (read_at_offset(file, identification_bytes, 0, head.data(), &bytes_read) != 0 ||
        bytes_read != identification_bytes) {
        close_file(file); // not handed out
        return VX_ERR_NOT_IMAGE;
    }

    buffer_reader reader;
    buf_init(&reader, file, head.data(), identification_bytes, 0);
    reader.byte_order_mm = VX_BYTE_ORDER_MM;
    const std::uint16_t found = identify_image_type(&reader);
    if (found == IFT_UNKNOWN) {
        close_file(file); // not handed out
        return VX_ERR_NOT_IMAGE;
    }

    *type = found;
    *handle = file;
    return mfseek(file, 0, SEEK_SET) != 0 ? VX_ERR_SEEK : VX_OK;
}

} // extern "C"
