// A device that refuses every write with "No space left on device", made for
// the test in its own temporary directory: a character device node with the
// numbers 1, 7, those of the system's full device, which is never touched
// itself. Only root may make device nodes; without that the test is skipped:
//
//   vxtest::full_device full;
//   if (!full.made()) GTEST_SKIP() << full.why_not();
#pragma once

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "support/temp_dir.hpp"

namespace vxtest {

class full_device {
  public:
    // The node in a temporary directory of its own.
    full_device() {
        own_dir_.emplace();
        make(own_dir_->path());
    }
    // The node as "full" in `directory`, for a test that looks at what the
    // directory holds; it goes away with the directory.
    explicit full_device(const std::string &directory) { make(directory); }

    bool made() const { return why_not_.empty(); }
    const std::string &why_not() const { return why_not_; }
    const std::string &path() const { return path_; }

  private:
    void make(const std::string &directory) {
        if (directory.empty()) {
            why_not_ = "no temporary directory";
            return;
        }
        path_ = directory + "/full";
        if (geteuid() != 0) {
            why_not_ = "making a device node needs root (CI runs as root)";
        } else if (mknod(path_.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
            why_not_ = std::string("mknod failed: ") + std::strerror(errno);
        }
    }

    std::optional<temp_dir> own_dir_;
    std::string path_;
    std::string why_not_;
};

} // namespace vxtest
