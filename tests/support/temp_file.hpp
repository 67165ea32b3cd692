// A file with given bytes in the test's temporary directory, removed when the
// object goes away.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace vxtest {

// Writes the bytes to a new file on construction and removes it on destruction. The name joins the
// process id and a running count, so that test processes running side by side, and several objects
// in one process, get different paths.
class temp_file {
  public:
    explicit temp_file(const std::vector<unsigned char> &content, const std::string &stem = "image")
        : path_(testing::TempDir() + "vantix_" + stem + "_" + std::to_string(getpid()) + "_" +
                std::to_string(counter()++)) {
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char *>(content.data()),
                  static_cast<std::streamsize>(content.size()));
    }
    temp_file(const temp_file &) = delete;
    temp_file &operator=(const temp_file &) = delete;
    ~temp_file() { std::remove(path_.c_str()); }

    const std::string &path() const { return path_; }
    const char *c_str() const { return path_.c_str(); }

    // Reads the file again on each call, so it shows what code under test has written through the
    // path since construction.
    std::vector<unsigned char> content() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    static int &counter() {
        static int next = 0;
        return next;
    }
    std::string path_;
};

} // namespace vxtest
