// A writable NUL-terminated text in a heap buffer of exactly its length plus one, for
// operations that read up to an end pointer and may change the text in place: any read
// or write past the terminator is caught by the sanitizers.
#pragma once

#include <cstring>
#include <string>
#include <vector>

namespace vxtest {

class writable_text {
  public:
    explicit writable_text(const std::string &text) : bytes_(text.size() + 1, '\0') {
        std::memcpy(bytes_.data(), text.data(), text.size());
        position_ = bytes_.data();
    }
    writable_text(const writable_text &) = delete;
    writable_text &operator=(const writable_text &) = delete;

    char *data() { return bytes_.data(); }
    // The caller's reading pointer, advanced by the readers.
    char **position() { return &position_; }
    // The terminating NUL.
    char *end() { return bytes_.data() + bytes_.size() - 1; }
    // What has not been read yet.
    std::string rest() const {
        return std::string(static_cast<const char *>(position_), bytes_.data() + bytes_.size() - 1);
    }
    // The whole buffer, terminator included, as it stands now.
    std::string bytes() const { return {bytes_.begin(), bytes_.end()}; }

  private:
    std::vector<char> bytes_;
    char *position_;
};

} // namespace vxtest
