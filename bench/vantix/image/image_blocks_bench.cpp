// Locating the EXIF block of a JPEG file and copying it to memory, for files
// of 100 KB, 5 MB and 50 MB that differ only in the size of their image data:
// the time per file must not grow with it, since the walk stops at the start
// of the scan. libexif's loader, which also finds and returns the raw APP1
// block, is measured on the same files in the same run. More JPEG files may be
// named in VANTIX_BENCH_JPEGS (separated by spaces); each is measured on both
// sides under its file name.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <vantix/vantix.h>

#include "bench/support/typical_request.hpp"

namespace {

void put16(std::vector<unsigned char> &out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value & 0xFF));
}

// SOI, APP0, an APP1 "Exif" segment of about 4 KB, SOS, then image data up to
// the requested size, and EOI.
std::vector<unsigned char> synthetic_jpeg(std::size_t size) {
    std::vector<unsigned char> out{0xFF, 0xD8};
    const std::array<unsigned char, 14> jfif{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    put16(out, 0xFFE0);
    put16(out, jfif.size() + 2);
    out.insert(out.end(), jfif.begin(), jfif.end());

    std::vector<unsigned char> tiff{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0};
    tiff.resize(4096, 0x20);
    put16(out, 0xFFE1);
    put16(out, tiff.size() + 8);
    for (unsigned char c : {'E', 'x', 'i', 'f', '\0', '\0'})
        out.push_back(c);
    out.insert(out.end(), tiff.begin(), tiff.end());

    put16(out, 0xFFDA);
    put16(out, 12);
    out.insert(out.end(), 10, 0x01);
    std::mt19937 random(42);
    while (out.size() + 2 < size)
        out.push_back(static_cast<unsigned char>(random() % 0xFF));
    put16(out, 0xFFD9);
    return out;
}

class fixture_files {
  public:
    const std::string &path(std::size_t size) {
        auto found = paths_.find(size);
        if (found != paths_.end()) return found->second;
        std::string path = directory_ + "/image-" + std::to_string(size) + ".jpg";
        const auto bytes = synthetic_jpeg(size);
        std::FILE *file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            std::abort();
        std::fclose(file);
        return paths_.emplace(size, path).first->second;
    }
    fixture_files() {
        char pattern[] = "/tmp/vantix-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        directory_ = pattern;
    }
    ~fixture_files() {
        for (const auto &[size, path] : paths_)
            std::remove(path.c_str());
        rmdir(directory_.c_str());
    }

  private:
    std::string directory_;
    std::map<std::size_t, std::string> paths_;
};

fixture_files &fixtures() {
    static fixture_files files;
    return files;
}

void locate_and_copy_file(benchmark::State &state, const std::string &path) {
    for (auto _ : state) {
        if (!vxbench::vantix_request(path.c_str())) std::abort();
        benchmark::DoNotOptimize(vxbench::exif_destination.data());
    }
}

void locate_and_copy(benchmark::State &state) {
    locate_and_copy_file(state, fixtures().path(static_cast<std::size_t>(state.range(0))));
}

#ifdef VANTIX_BENCH_LIBEXIF
void libexif_loader_file(benchmark::State &state, const std::string &path) {
    for (auto _ : state)
        if (!vxbench::libexif_request(path.c_str())) std::abort();
}

void libexif_loader(benchmark::State &state) {
    libexif_loader_file(state, fixtures().path(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(libexif_loader)->Arg(100'000)->Arg(5'000'000)->Arg(50'000'000);
#endif

BENCHMARK(locate_and_copy)->Arg(100'000)->Arg(5'000'000)->Arg(50'000'000);

// Both sides for every file named in VANTIX_BENCH_JPEGS.
void register_named_files() {
    const char *list = std::getenv("VANTIX_BENCH_JPEGS");
    if (list == nullptr) return;
    std::istringstream words(list);
    for (std::string path; words >> path;) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        benchmark::RegisterBenchmark(("locate_and_copy/" + name).c_str(), locate_and_copy_file,
                                     path);
#ifdef VANTIX_BENCH_LIBEXIF
        benchmark::RegisterBenchmark(("libexif_loader/" + name).c_str(), libexif_loader_file, path);
#endif
    }
}

} // namespace

int main(int argc, char **argv) {
    init_global_options(0);
    register_named_files();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
