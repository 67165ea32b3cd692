// A memory MFILE over bytes that the test owns, closed when it goes away.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <vantix/mfile.h>

namespace vxtest {

class memory_file {
  public:
    // A file holding `content`, with room for `capacity` bytes in all
    // (at least 1, as the memory file layer requires).
    explicit memory_file(std::vector<unsigned char> content, std::size_t capacity = 0)
        : buffer_(std::move(content)) {
        const std::size_t length = buffer_.size();
        buffer_.resize(std::max({capacity, length, std::size_t{1}}));
        handle_ = mfopen_memfile(buffer_.data(), static_cast<std::int32_t>(buffer_.size()),
                                 static_cast<std::int32_t>(length));
    }
    // An empty file with room for `capacity` bytes, e.g. a destination.
    static memory_file with_room(std::size_t capacity) { return memory_file({}, capacity); }

    memory_file(memory_file &&other) noexcept
        : buffer_(std::move(other.buffer_)), handle_(other.handle_) {
        other.handle_ = nullptr;
    }
    memory_file(const memory_file &) = delete;
    memory_file &operator=(const memory_file &) = delete;
    memory_file &operator=(memory_file &&) = delete;
    ~memory_file() {
        if (handle_ != nullptr) mfclose(handle_);
    }

    MFILE *get() const { return handle_; }
    operator MFILE *() const { return handle_; }

    // The valid data, from the first byte up to the end of what was written.
    std::vector<unsigned char> content() const { return {handle_->base, handle_->data_end}; }
    std::int32_t position() const { return mftell(handle_); }

  private:
    std::vector<unsigned char> buffer_;
    MFILE *handle_ = nullptr;
};

} // namespace vxtest
