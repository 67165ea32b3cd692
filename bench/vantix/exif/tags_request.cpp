// The tags request, once or many times over, for counting its instructions
// and system calls and timing it from outside: read a file's EXIF block,
// visit every entry and look up ten common tags, with vantix, libexif or
// exiv2 (tags_request.hpp).
//
// Usage: tags_request vantix|libexif|exiv2 FILE [REPEAT]
// REPEAT (default 1) may be 0: the difference between the counts of two runs
// is then what the requests themselves cost.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <vantix/vantix.h>

#include "bench/vantix/exif/tags_request.hpp"

int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: tags_request vantix|libexif|exiv2 FILE [REPEAT]\n");
        return 2;
    }
    const std::string_view side = argv[1];
    const char *path = argv[2];
    const long repeat = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 1;
    bool (*request)(const char *) = nullptr;
    if (side == "vantix") request = vxbench::vantix_tags;
#ifdef VANTIX_BENCH_LIBEXIF
    if (side == "libexif") request = vxbench::libexif_tags;
#endif
#ifdef VANTIX_BENCH_EXIV2
    if (side == "exiv2") {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        request = vxbench::exiv2_tags;
    }
#endif
    if (request == nullptr) {
        std::fprintf(stderr, "tags_request: no side %s in this build\n", argv[1]);
        return 2;
    }
    init_global_options(0);
    for (long i = 0; i < repeat; ++i)
        if (!request(path)) {
            std::fprintf(stderr, "tags_request: %s: no EXIF data read from %s\n", argv[1], path);
            return 1;
        }
    return 0;
}
