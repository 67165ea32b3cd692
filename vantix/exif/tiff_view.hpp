// The one checked view the EXIF readers read through: a stretch of bytes in a
// known byte order, whose every read first proves its range inside the
// stretch (`offset <= size && count <= size - offset`, in 64 bits), so no
// pointer is ever formed outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::exif {

// A 16- or 32-bit integer at `p` in the given byte order; the caller has
// proven the bytes present.
[[nodiscard]] inline std::uint16_t load16(const unsigned char *p, bool big_endian) {
    return big_endian ? static_cast<std::uint16_t>(p[0] << 8 | p[1])
                      : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}
[[nodiscard]] inline std::uint32_t load32(const unsigned char *p, bool big_endian) {
    return big_endian ? std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                            std::uint32_t{p[2]} << 8 | p[3]
                      : std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                            std::uint32_t{p[1]} << 8 | p[0];
}

class tiff_view {
  public:
    tiff_view() = default;
    tiff_view(std::span<const unsigned char> bytes, bool big_endian)
        : bytes_(bytes), big_endian_(big_endian) {}

    [[nodiscard]] std::size_t size() const { return bytes_.size(); }
    [[nodiscard]] bool big_endian() const { return big_endian_; }

    // Whether `count` bytes from `offset` on lie inside the view.
    [[nodiscard]] bool holds(std::uint64_t offset, std::uint64_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    // The `count` bytes at `offset`; holds(offset, count) must be true.
    [[nodiscard]] std::span<const unsigned char> at(std::uint64_t offset,
                                                    std::uint64_t count) const {
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    }
    // The integers at `offset`: false, `value` unchanged, when they are not
    // all inside.
    [[nodiscard]] bool u16(std::uint64_t offset, std::uint16_t &value) const {
        if (!holds(offset, 2)) return false;
        value = load16(bytes_.data() + offset, big_endian_);
        return true;
    }
    [[nodiscard]] bool u32(std::uint64_t offset, std::uint32_t &value) const {
        if (!holds(offset, 4)) return false;
        value = load32(bytes_.data() + offset, big_endian_);
        return true;
    }

  private:
    std::span<const unsigned char> bytes_;
    bool big_endian_ = false;
};

} // namespace vx::exif
