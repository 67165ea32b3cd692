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
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "support/temp_dir.hpp"

namespace vxtest {

class full_device {
  public:
    full_device() {
        if (dir_.path().empty()) {
            why_not_ = "no temporary directory";
        } else if (geteuid() != 0) {
            why_not_ = "making a device node needs root (CI runs as root)";
        } else if (mknod(path_.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
            why_not_ = std::string("mknod failed: ") + std::strerror(errno);
        }
    }

    bool made() const { return why_not_.empty(); }
    const std::string &why_not() const { return why_not_; }
    const std::string &path() const { return path_; }

  private:
    temp_dir dir_;
    std::string path_ = dir_.file("full");
    std::string why_not_;
};

} // namespace vxtest
