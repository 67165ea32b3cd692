// Changes the process's current directory for the life of a scope and goes
// back to the one it found, whatever way the scope is left (an ASSERT
// included), so that no later test runs in a directory a test has removed.
//
//   vxtest::scoped_cwd in(dir.path());
//   ASSERT_TRUE(in.changed()) << in.why_not();
#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace vxtest {

class scoped_cwd {
  public:
    explicit scoped_cwd(const std::string &path) : saved_(std::filesystem::current_path()) {
        if (chdir(path.c_str()) != 0) why_not_ = "chdir " + path + ": " + std::strerror(errno);
    }
    ~scoped_cwd() {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }
    scoped_cwd(const scoped_cwd &) = delete;
    scoped_cwd &operator=(const scoped_cwd &) = delete;

    bool changed() const { return why_not_.empty(); }
    const std::string &why_not() const { return why_not_; }
    // Goes back to the saved directory before the scope ends.
    void restore() { std::filesystem::current_path(saved_); }

  private:
    std::filesystem::path saved_;
    std::string why_not_;
};

} // namespace vxtest
