// The one checked cursor the IPTC readers read through: a position within a
// stretch of bytes, whose every read first proves its bytes inside the
// stretch (`count <= size - position`, in size_t, the position never beyond
// the size), so no pointer is ever formed outside it. Multi-byte integers are
// big-endian, as both Photoshop image resources and IIM datasets store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::iptc {

class byte_cursor {
  public:
    byte_cursor(std::span<const unsigned char> bytes, std::size_t at)
        : bytes_(bytes), at_(at <= bytes.size() ? at : bytes.size()) {}

    [[nodiscard]] std::size_t position() const { return at_; }
    [[nodiscard]] std::size_t remaining() const { return bytes_.size() - at_; }
    [[nodiscard]] bool at_end() const { return at_ == bytes_.size(); }

    // Each read below: false, the cursor unmoved and `value` unchanged, when
    // its bytes are not all there.
    [[nodiscard]] bool skip(std::size_t count) {
        if (count > remaining()) return false;
        at_ += count;
        return true;
    }
    [[nodiscard]] bool take(std::size_t count, std::span<const unsigned char> &value) {
        if (count > remaining()) return false;
        value = bytes_.subspan(at_, count);
        at_ += count;
        return true;
    }
    [[nodiscard]] bool u8(std::uint8_t &value) {
        if (remaining() < 1) return false;
        value = bytes_[at_++];
        return true;
    }
    [[nodiscard]] bool u16(std::uint16_t &value) {
        std::span<const unsigned char> b;
        if (!take(2, b)) return false;
        value = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
        return true;
    }
    [[nodiscard]] bool u32(std::uint32_t &value) {
        std::span<const unsigned char> b;
        if (!take(4, b)) return false;
        value =
            std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
        return true;
    }
    // The next byte, not consumed; false at the end.
    [[nodiscard]] bool peek(std::uint8_t &value) const {
        if (at_ == bytes_.size()) return false;
        value = bytes_[at_];
        return true;
    }

  private:
    std::span<const unsigned char> bytes_;
    std::size_t at_;
};

} // namespace vx::iptc
