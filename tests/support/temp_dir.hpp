// A fresh directory under /tmp for the life of a scope, with small helpers
// to put bytes into files and read them back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vxtest {

inline void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void write_file(const std::string &path, const std::vector<unsigned char> &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class temp_dir {
  public:
    temp_dir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantix_test_XXXXXX");
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~temp_dir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    temp_dir(const temp_dir &) = delete;
    temp_dir &operator=(const temp_dir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

    // Writes `content` into the file `name` here; returns its path.
    std::string put(const std::string &name, const std::string &content) const {
        write_file(file(name), content);
        return file(name);
    }
    std::string put(const std::string &name, const std::vector<unsigned char> &content) const {
        write_file(file(name), content);
        return file(name);
    }

  private:
    std::string path_;
};

} // namespace vxtest
