// What the fuzz targets that work on files on disk share: a folder of the
// run's own (made once, removed with its input file when the run ends), a
// count of a folder's entries and of the process's open descriptors, and a
// whole file's bytes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/support/fuzz_checks.hpp"

namespace vxfuzz {

// The name of the input file every target writes into its folder.
inline constexpr const char *input_name = "/in.jpg";

inline std::string &made_folder() {
    static std::string name;
    return name;
}

inline void remove_folder() {
    unlink((made_folder() + input_name).c_str());
    rmdir(made_folder().c_str());
}

// The run's folder, made at the first call.
inline const std::string &folder() {
    if (made_folder().empty()) {
        char name[] = "/tmp/vantix_fuzz_XXXXXX";
        check(mkdtemp(name) != nullptr);
        made_folder() = name;
        std::atexit(remove_folder);
    }
    return made_folder();
}

// The input file of the run's folder, holding `size` bytes of `data`.
inline std::string write_input(const unsigned char *data, std::size_t size) {
    const std::string path = folder() + input_name;
    FILE *f = std::fopen(path.c_str(), "wb");
    check(f != nullptr);
    check(size == 0 || std::fwrite(data, 1, size, f) == size);
    check(std::fclose(f) == 0);
    return path;
}

inline std::vector<unsigned char> read_all(const std::string &path) {
    std::vector<unsigned char> out;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    unsigned char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return out;
}

inline std::size_t entries_in(const std::string &path) {
    std::size_t n = 0;
    DIR *dir = opendir(path.c_str());
    check(dir != nullptr);
    while (readdir(dir) != nullptr)
        ++n;
    closedir(dir);
    return n;
}

inline std::size_t open_descriptors() {
    return entries_in("/proc/self/fd");
}

} // namespace vxfuzz
