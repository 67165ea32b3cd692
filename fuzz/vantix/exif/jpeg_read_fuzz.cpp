// Treats the input as an image file on disk and reads its EXIF entries twice:
// with vx_exif_read (which reads a JPEG file's first 16 KiB at once where it
// can) and the full way through the stream. Checks that both give the same
// result, say the same (trace on, warnings on), hand out the same entries
// byte for byte, and leave no heap block and no descriptor.
//
// The first two bytes of the input, when not both zero, put a padding APP2
// segment of that many bytes (big endian, up to 20,000) after a start marker
// in front of the rest: so short inputs reach the end of the first read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/settings.h>
#include <vantix/vx_exif.h>
#include <vantix/vx_messages.h>

#include "fuzz/support/fuzz_checks.hpp"
#include "fuzz/support/fuzz_files.hpp"
#include "vantix/exif/jpeg_direct.hpp"

namespace {

using vxfuzz::check;

// The file the input stands for.
std::vector<unsigned char> file_of(const uint8_t *data, std::size_t size) {
    if (size < 2) return {data, data + size};
    const std::size_t padding = (std::size_t{data[0]} << 8 | data[1]) % 20001;
    if (padding == 0) return {data + 2, data + size};
    std::vector<unsigned char> file = {0xFF, 0xD8, 0xFF, 0xE2};
    const std::size_t length = padding + 2; // at most 20,002: one segment
    file.push_back(static_cast<unsigned char>(length >> 8));
    file.push_back(static_cast<unsigned char>(length & 0xFF));
    file.resize(file.size() + length - 2, 0x11);
    file.insert(file.end(), data + 2, data + size);
    return file;
}

void collect(int, const char *line, void *context) {
    *static_cast<std::string *>(context) += line;
}

struct outcome {
    int result;
    std::string said;
    std::vector<std::tuple<unsigned, int, int, uint32_t, std::vector<unsigned char>>> entries;
    bool operator==(const outcome &) const = default;
};

outcome read_with(int (*read)(const char *, vx_exif **), const std::string &path) {
    outcome o{};
    vx_set_message_handler(collect, &o.said);
    vx_exif *exif = nullptr;
    o.result = read(path.c_str(), &exif);
    vx_set_message_handler(nullptr, nullptr);
    check((o.result == VX_OK) == (exif != nullptr));
    for (std::size_t i = 0; i < vx_exif_count(exif); ++i) {
        const vx_exif_entry *e = vx_exif_entry_at(exif, i);
        o.entries.emplace_back(e->ifd, e->tag, e->type, e->count,
                               std::vector<unsigned char>(e->value, e->value + e->size));
    }
    vx_exif_free(exif);
    return o;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    init_global_options(0);
    global_options.trace = 1;
    global_options.cs_cmd = CS_NONE;
    global_options.cs_exif = CS_NONE;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::vector<unsigned char> file = file_of(data, size);
    const std::string path = vxfuzz::write_input(file.data(), file.size());
    const uint32_t blocks = exif_alloc_count();
    const std::size_t descriptors = vxfuzz::open_descriptors();

    const outcome direct = read_with(vx_exif_read, path);
    const outcome by_stream = read_with(vx::exif::read_by_stream, path);
    check(direct == by_stream);

    check(exif_alloc_count() == blocks);
    check(vxfuzz::open_descriptors() == descriptors);
    return 0;
}
