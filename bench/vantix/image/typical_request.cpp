// The typical request, once or many times over, for counting its system calls
// and timing it from outside: open a JPEG file, identify it, locate its
// blocks, copy the EXIF block into memory and close. With "libexif" the same
// file goes through libexif's loader instead, which also ends with the raw
// EXIF block in memory.
//
// Usage: typical_request vantix|libexif FILE [REPEAT]
// REPEAT (default 1) may be 0: the difference between the system-call counts
// of two runs is then what the requests themselves cost.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <vantix/vantix.h>

#include "bench/support/typical_request.hpp"

int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: typical_request vantix|libexif FILE [REPEAT]\n");
        return 2;
    }
    const std::string_view side = argv[1];
    const char *path = argv[2];
    const long repeat = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 1;
    bool (*request)(const char *) = nullptr;
    if (side == "vantix") request = vxbench::vantix_request;
#ifdef VANTIX_BENCH_LIBEXIF
    if (side == "libexif") request = vxbench::libexif_request;
#endif
    if (request == nullptr) {
        std::fprintf(stderr, "typical_request: no side %s in this build\n", argv[1]);
        return 2;
    }
    init_global_options(0);
    for (long i = 0; i < repeat; ++i)
        if (!request(path)) {
            std::fprintf(stderr, "typical_request: %s: request failed on %s\n", argv[1], path);
            return 1;
        }
    return 0;
}
