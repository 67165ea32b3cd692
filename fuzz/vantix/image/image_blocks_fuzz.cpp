// Treats the input as an image file in memory: identifies it, locates its
// blocks as a JPEG and as an MRW file, extracts the audio stream and copies
// the EXIF block to memory destinations, and reads FlashPix and WAVE headers
// at places taken from the input. The file's buffer is sized exactly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/buffer_reader.h>
#include <vantix/image_blocks.h>
#include <vantix/image_types.h>
#include <vantix/mfile.h>
#include <vantix/settings.h>

namespace {

constexpr std::size_t destination_room = 1 << 16;

// A memory file over the input and a destination, both closed on the way out.
struct files {
    std::vector<uint8_t> source_bytes;
    std::vector<uint8_t> destination_bytes = std::vector<uint8_t>(destination_room);
    MFILE *source = nullptr;
    MFILE *destination = nullptr;

    files(const uint8_t *data, std::size_t size) : source_bytes(data, data + size) {
        if (source_bytes.empty()) source_bytes.push_back(0); // a memory file needs room
        source = mfopen_memfile(source_bytes.data(), static_cast<int32_t>(source_bytes.size()),
                                static_cast<int32_t>(size));
        destination = mfopen_memfile(destination_bytes.data(),
                                     static_cast<int32_t>(destination_bytes.size()), 0);
    }
    files(const files &) = delete;
    files &operator=(const files &) = delete;
    ~files() {
        if (source != nullptr) mfclose(source);
        if (destination != nullptr) mfclose(destination);
    }
    void rewind() {
        mfseek(source, 0, SEEK_SET);
        mfclose(destination);
        destination = mfopen_memfile(destination_bytes.data(),
                                     static_cast<int32_t>(destination_bytes.size()), 0);
    }
};

void locate_and_copy(files &f, uint16_t type) {
    f.rewind();
    block_locations found;
    if (locate_image_blocks(f.source, type, &found) != 0) return;
    if (found.exif_offset != 0) exif_copy(f.source, type, &found, f.destination);
    if (type == IFT_JPEG && found.audio_offset != 0) {
        f.rewind();
        if (copy_region(f.source, static_cast<int32_t>(found.audio_offset), f.destination, -1,
                        found.audio_length) == 0) {
            extract_audio_stream(f.source, f.destination, found.audio_stream,
                                 static_cast<int32_t>(found.audio_next));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    global_options.quiet = 1;
    const uint32_t blocks_before = exif_alloc_count();
    {
        files f(data, size);
        if (f.source == nullptr || f.destination == nullptr) __builtin_trap();

        std::vector<uint8_t> head(data, data + (size < 50 ? size : 50));
        buffer_reader reader;
        buf_init(&reader, f.source, head.data(), static_cast<uint32_t>(head.size()), 0);
        reader.byte_order_mm = VX_BYTE_ORDER_MM;
        const uint16_t type = identify_image_type(&reader);
        if (type > IFT_UNKNOWN || type == IFT_WAVE) __builtin_trap();

        locate_and_copy(f, IFT_JPEG);
        locate_and_copy(f, IFT_MRW);

        // Scans and header reads from places the input chooses.
        const int32_t place = size >= 2 ? (data[size - 1] << 8 | data[size - 2]) : 0;
        f.rewind();
        extract_audio_stream(f.source, f.destination, size > 2 ? data[size - 3] : 0, place);
        f.rewind();
        mfseek(f.source, place, SEEK_SET);
        uint32_t data_offset = 0, chunk_offset = 0, data_length = 0;
        parse_fpxr_segment(f.source, size > 0 ? data[0] : 0, &data_offset, &chunk_offset,
                           &data_length);
        is_wave_audio(f.source, place, static_cast<int32_t>(size));
        mfseek(f.source, place, SEEK_SET);
        match_bytes_here(f.source, data, size < 100 ? static_cast<uint32_t>(size) : 100);
    }
    if (exif_alloc_count() != blocks_before) __builtin_trap();
    return 0;
}
