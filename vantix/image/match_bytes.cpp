// Comparing the bytes at a file's current position with expected bytes,
// leaving the position where it was.
#include "vantix/image/image_blocks.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "mfile/mfile.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/fileops/fileops.hpp"

namespace {

constexpr std::uint32_t match_capacity = 100;

} // namespace

int vx::match_bytes_here(MFILE *handle, const void *bytes, uint32_t n) {
    VX_ASSERT(n <= match_capacity);
    const std::int32_t here = vx::get_file_offset(handle);
    std::array<unsigned char, match_capacity> found{};
    std::uint32_t got = 0;
    // The count tells all: any failure leaves it short of n, which is no match.
    [[maybe_unused]] const int read = vx::read_at_offset(handle, n, here, found.data(), &got);
    // Putting the position back is the caller's convenience; its failure
    // changes no result.
    vx::mfseek(handle, here, SEEK_SET);
    return got == n && (n == 0 || std::memcmp(found.data(), bytes, n) == 0);
}
