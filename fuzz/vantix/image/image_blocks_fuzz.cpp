// Treats the input as an image file in memory: identifies it, locates its
// blocks as a JPEG and as an MRW file (with the MRW work buffer's allocation
// failing when the input says so), checks the EXIF block, extracts the audio
// stream and copies the EXIF block to memory destinations, and reads FlashPix
// and WAVE headers at places taken from the input. Checks after every step
// that both files' positions and data lie inside their buffers, that every
// result is one its operation documents, that found blocks lie inside the
// file, that the EXIF check gives what the file's bytes say and leaves the
// position where it was, that a copied EXIF block is the source's bytes, that
// nothing is written past the room the destination was given, and that no
// heap block is left behind. The file's buffer is sized exactly.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/buffer_reader.h>
#include <vantix/errors.h>
#include <vantix/image_blocks.h>
#include <vantix/image_types.h>
#include <vantix/mfile.h>
#include <vantix/settings.h>
#include <vantix/vx_exif.h>

#include "fuzz/support/fuzz_checks.hpp"
#include "vantix/diag/alloc_testing.hpp"

namespace {

constexpr std::size_t destination_room = 1 << 16;
constexpr std::size_t guard_size = 64;
constexpr uint8_t guard_byte = 0xEE;

using vxfuzz::check;
using vxfuzz::check_sound;
using vxfuzz::one_of;

// A memory file over the input and a destination, both closed on the way out.
// The destination's buffer has guard bytes past the room its handle is given.
struct files {
    std::vector<uint8_t> source_bytes;
    std::vector<uint8_t> destination_bytes =
        std::vector<uint8_t>(destination_room + guard_size, guard_byte);
    MFILE *source = nullptr;
    MFILE *destination = nullptr;

    files(const uint8_t *data, std::size_t size) : source_bytes(data, data + size) {
        if (source_bytes.empty()) source_bytes.push_back(0); // a memory file needs room
        source = mfopen_memfile(source_bytes.data(), static_cast<int32_t>(source_bytes.size()),
                                static_cast<int32_t>(size));
        destination =
            mfopen_memfile(destination_bytes.data(), static_cast<int32_t>(destination_room), 0);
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
        destination =
            mfopen_memfile(destination_bytes.data(), static_cast<int32_t>(destination_room), 0);
    }
    // What the destination holds.
    std::vector<uint8_t> written() const { return {destination->base, destination->data_end}; }
    void check_after_step() const {
        check_sound(source);
        check_sound(destination);
        check(std::all_of(destination_bytes.end() - guard_size, destination_bytes.end(),
                          [](uint8_t b) { return b == guard_byte; }));
    }
};

// Every recorded block lies inside the file.
void check_inside(const block_locations &found, uint16_t type, std::size_t size) {
    const auto inside = [size](uint32_t offset, uint32_t length) {
        return uint64_t{offset} + length <= size;
    };
    if (type == IFT_MRW) {
        check(found.exif_offset <= size && found.fpxr_offset == 0 && found.app13_offset == 0 &&
              found.audio_offset == 0);
        return;
    }
    check(inside(found.exif_offset, found.exif_length));
    check(inside(found.fpxr_offset, found.fpxr_length));
    check(inside(found.app13_offset, found.app13_length));
    check(inside(found.audio_offset, found.audio_length));
    check(found.audio_next <= size);
}

// The APP1 segment exif_copy must have written for a found block.
std::vector<uint8_t> expected_segment(const files &f, uint16_t type, const block_locations &found) {
    std::vector<uint8_t> out{0xFF, 0xE1};
    if (type == IFT_MRW) {
        const uint32_t length_value = found.exif_length + 8;
        out.push_back(static_cast<uint8_t>(length_value >> 8));
        out.push_back(static_cast<uint8_t>(length_value));
        out.insert(out.end(), {'E', 'x', 'i', 'f', 0, 0});
    }
    const auto from = f.source_bytes.begin() + found.exif_offset;
    out.insert(out.end(), from, from + found.exif_length);
    return out;
}

// What vx_exif_check must say of the located block, read from the input's
// bytes: the memory file refuses a seek to its buffer's end or beyond, and a
// read that runs past the data comes up short.
int expected_check(const files &f, uint16_t type, const block_locations &found) {
    constexpr uint32_t header = 2 + 6; // length field and identifier
    if (found.exif_offset == 0) return VX_ERR_NO_EXIF;
    if (type == IFT_MRW) return found.exif_length > 0 ? VX_OK : VX_ERR_NO_EXIF;
    if (found.exif_length < header) return VX_ERR_NO_EXIF_HEADER;
    const uint64_t payload = uint64_t{found.exif_offset} + 2;
    if (payload >= f.source_bytes.size()) return VX_ERR_SEEK;
    if (payload + 6 > static_cast<uint64_t>(f.source->data_end - f.source->base))
        return VX_ERR_END_OF_DATA;
    static constexpr uint8_t identifier[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (!std::equal(identifier, identifier + 6, f.source_bytes.begin() + payload))
        return VX_ERR_NO_EXIF_HEADER;
    return found.exif_length > header ? VX_OK : VX_ERR_NO_EXIF;
}

void check_exif_block(files &f, uint16_t type, const block_locations &found) {
    const int32_t before = mftell(f.source);
    const int checked = vx_exif_check(f.source, type, &found);
    f.check_after_step();
    check(mftell(f.source) == before);
    check(checked == expected_check(f, type, found));
    check(vx_exif_check(f.source, IFT_TIFF, &found) == VX_ERR_NOT_RECOGNISED_EXIF);
}

void locate_and_copy(files &f, uint16_t type, std::size_t size, bool fail_allocation) {
    f.rewind();
    block_locations found;
    if (fail_allocation) vx::alloc_testing::fail_nth_allocation(1);
    const int located = locate_image_blocks(f.source, type, &found);
    vx::alloc_testing::fail_nth_allocation(0);
    f.check_after_step();
    if (type == IFT_JPEG)
        check(one_of(located, {VX_OK, VX_ERR_NO_EXIF, VX_ERR_END_OF_DATA, VX_ERR_SEEK}));
    else
        check(one_of(located, {VX_OK, VX_ERR_NO_EXIF, VX_ERR_SEEK, VX_ERR_READ, VX_ERR_NO_MEMORY}));
    if (fail_allocation && type == IFT_MRW) check(located == VX_ERR_NO_MEMORY);
    if (located != VX_OK) return;
    check_inside(found, type, size);
    if (type == IFT_MRW) check(mftell(f.source) == static_cast<int32_t>(found.exif_offset));
    // The copy below, from an MRW handle's position, shows the check kept it.
    check_exif_block(f, type, found);

    if (found.exif_offset != 0) {
        const int copied = exif_copy(f.source, type, &found, f.destination);
        f.check_after_step();
        check(one_of(copied, {VX_OK, VX_ERR_NO_EXIF, VX_ERR_END_OF_DATA, VX_ERR_SEEK, VX_ERR_WRITE,
                              VX_ERR_EXIF_TOO_LONG}));
        if (copied == VX_OK) check(f.written() == expected_segment(f, type, found));
    }
    if (type == IFT_JPEG && found.audio_offset != 0) {
        f.rewind();
        const int first = copy_region(f.source, static_cast<int32_t>(found.audio_offset),
                                      f.destination, -1, found.audio_length);
        f.check_after_step();
        check(one_of(first, {VX_OK, VX_ERR_END_OF_DATA, VX_ERR_SEEK, VX_ERR_WRITE}));
        if (first == VX_OK) {
            check(one_of(extract_audio_stream(f.source, f.destination, found.audio_stream,
                                              static_cast<int32_t>(found.audio_next)),
                         {VX_OK, VX_ERR_END_OF_DATA, VX_ERR_SEEK, VX_ERR_WRITE}));
            f.check_after_step();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    global_options.quiet = 1;
    const uint32_t blocks_before = exif_alloc_count();
    {
        files f(data, size);
        check(f.source != nullptr && f.destination != nullptr);

        std::vector<uint8_t> head(data, data + (size < 50 ? size : 50));
        buffer_reader reader;
        buf_init(&reader, f.source, head.data(), static_cast<uint32_t>(head.size()), 0);
        reader.byte_order_mm = VX_BYTE_ORDER_MM;
        const uint16_t type = identify_image_type(&reader);
        check(type <= IFT_UNKNOWN && type != IFT_WAVE);

        // The input's last byte, when odd, makes the MRW work buffer's
        // allocation fail.
        const bool fail_allocation = size > 0 && (data[size - 1] & 1) != 0;
        locate_and_copy(f, IFT_JPEG, size, false);
        locate_and_copy(f, IFT_MRW, size, fail_allocation);

        // Scans and header reads from places the input chooses.
        const int32_t place = size >= 2 ? (data[size - 1] << 8 | data[size - 2]) : 0;
        f.rewind();
        check(one_of(
            extract_audio_stream(f.source, f.destination, size > 2 ? data[size - 3] : 0, place),
            {VX_OK, VX_ERR_END_OF_DATA, VX_ERR_SEEK, VX_ERR_WRITE}));
        f.check_after_step();
        f.rewind();
        mfseek(f.source, place, SEEK_SET);
        uint32_t data_offset = 0, chunk_offset = 0, data_length = 0;
        const int32_t index = parse_fpxr_segment(f.source, size > 0 ? data[0] : 0, &data_offset,
                                                 &chunk_offset, &data_length);
        check(index >= -2 && index <= 0xFFFF);
        f.check_after_step();
        check(one_of(is_wave_audio(f.source, place, static_cast<int32_t>(size)), {0, 1}));
        mfseek(f.source, place, SEEK_SET);
        const int32_t at = mftell(f.source);
        check(
            one_of(match_bytes_here(f.source, data, size < 100 ? static_cast<uint32_t>(size) : 100),
                   {0, 1}));
        check(mftell(f.source) == at);
        f.check_after_step();
    }
    check(exif_alloc_count() == blocks_before);
    return 0;
}
