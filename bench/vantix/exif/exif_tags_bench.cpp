// The tags request (read a file's EXIF block, visit every entry, look up ten
// common tags) on vantix, libexif and exiv2, for every file named in
// VANTIX_BENCH_JPEGS (separated by spaces), each under its base name:
// vantix_tags/NAME, libexif_tags/NAME, exiv2_tags/NAME, and the system calls
// alone as calls_tags/NAME.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include <vantix/vantix.h>

#include "bench/vantix/exif/tags_request.hpp"

namespace {

void run_side(benchmark::State &state, bool (*request)(const char *), const std::string &path) {
    for (auto _ : state) {
        if (!request(path.c_str())) {
            state.SkipWithError("no EXIF data read");
            break;
        }
        benchmark::DoNotOptimize(vxbench::tags_seen);
    }
}

void register_files() {
    const char *list = std::getenv("VANTIX_BENCH_JPEGS");
    if (list == nullptr) return;
    std::istringstream words(list);
    for (std::string path; words >> path;) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        benchmark::RegisterBenchmark(("vantix_tags/" + name).c_str(), run_side,
                                     vxbench::vantix_tags, path);
        benchmark::RegisterBenchmark(("calls_tags/" + name).c_str(), run_side, vxbench::calls_only,
                                     path);
#ifdef VANTIX_BENCH_LIBEXIF
        benchmark::RegisterBenchmark(("libexif_tags/" + name).c_str(), run_side,
                                     vxbench::libexif_tags, path);
#endif
#ifdef VANTIX_BENCH_EXIV2
        benchmark::RegisterBenchmark(("exiv2_tags/" + name).c_str(), run_side, vxbench::exiv2_tags,
                                     path);
#endif
    }
}

} // namespace

int main(int argc, char **argv) {
    init_global_options(0);
#ifdef VANTIX_BENCH_EXIV2
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
#endif
    register_files();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
