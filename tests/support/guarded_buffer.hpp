// An output buffer of a given room followed by guard bytes, for operations
// that write into a caller's buffer: the whole buffer starts filled with the
// guard value, and whatever the operation writes past its room shows up as a
// changed guard byte.
//
//   vxtest::guarded_buffer out(100);
//   numbered_name("photo.jpg", 1, out.data());
//   EXPECT_EQ(out.text(), "photo_1.jpg");
//   EXPECT_TRUE(out.guards_intact());
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vxtest {

class guarded_buffer {
  public:
    static constexpr char guard = 0x5A;
    static constexpr std::size_t guard_bytes = 16;

    explicit guarded_buffer(std::size_t room) : room_(room), bytes_(room + guard_bytes, guard) {}

    char *data() { return bytes_.data(); }
    const char *data() const { return bytes_.data(); }
    std::size_t room() const { return room_; }

    // The text at the start of the room, up to its first NUL (the whole room
    // when it holds none).
    std::string text() const {
        const auto room_end = bytes_.begin() + static_cast<std::ptrdiff_t>(room_);
        return {bytes_.begin(), std::find(bytes_.begin(), room_end, '\0')};
    }

    // Whether a NUL was written anywhere in the room.
    bool terminated() const {
        const auto room_end = bytes_.begin() + static_cast<std::ptrdiff_t>(room_);
        return std::find(bytes_.begin(), room_end, '\0') != room_end;
    }

    // Succeeds when every guard byte still holds the guard value; otherwise
    // says where the first changed one is.
    testing::AssertionResult guards_intact() const {
        for (std::size_t i = room_; i < bytes_.size(); ++i) {
            if (bytes_[i] != guard) {
                return testing::AssertionFailure()
                       << "written past the room of " << room_ << " bytes at offset " << i
                       << " (guard byte " << i - room_ << ")";
            }
        }
        return testing::AssertionSuccess();
    }

  private:
    std::size_t room_;
    std::vector<char> bytes_;
};

} // namespace vxtest
