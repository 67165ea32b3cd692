// FIFOs in tests: a read end that does not wait for a writer, and whether an
// operation opened a FIFO (without the test hanging when it did).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

namespace vxtest {

// The read end of the FIFO at `path`, opened without waiting; while it is
// open, a writer's open does not wait either.
class fifo_reader {
  public:
    explicit fifo_reader(const std::string &path)
        : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK)) {}
    ~fifo_reader() {
        if (fd_ >= 0) close(fd_);
    }
    fifo_reader(const fifo_reader &) = delete;
    fifo_reader &operator=(const fifo_reader &) = delete;

    bool is_open() const { return fd_ >= 0; }

    // What the writers have put through so far, up to `most` bytes.
    std::string take(std::size_t most = 100) {
        std::string got(most, '\0');
        const ssize_t n = read(fd_, got.data(), got.size());
        got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return got;
    }

  private:
    int fd_;
};

// Whether `operation` opened the FIFO at `path`. Opening a FIFO waits for a
// writer, so a helper thread stands by: it can open the FIFO for writing
// without waiting only while a reader holds it open, so it succeeds exactly
// when the operation opened it, and that open also frees the operation.
template <typename Operation>
bool opens_fifo(const std::string &path, Operation operation) {
    std::atomic<bool> done{false}, opened{false};
    std::thread stand_by([&] {
        for (int i = 0; i < 500 && !done; ++i) {
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    operation();
    done = true;
    stand_by.join();
    return opened;
}

} // namespace vxtest
