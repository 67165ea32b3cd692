// copy_file_data from one named file to another, once or many times over, for
// counting its system calls from outside: each time the source is opened with
// "rb", the destination with "wb", and the whole source is copied.
//
// Usage: copy_file SOURCE DESTINATION [REPEAT]
// REPEAT (default 1) may be 0: the difference between the system-call counts
// of two runs is then what the copies themselves cost.
#include <cstdio>
#include <cstdlib>

#include <vantix/vantix.h>

int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: copy_file SOURCE DESTINATION [REPEAT]\n");
        return 2;
    }
    const long repeat = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 1;
    init_global_options(0);
    for (long i = 0; i < repeat; ++i) {
        MFILE *source = mfopen(argv[1], "rb");
        MFILE *destination = source ? mfopen(argv[2], "wb") : nullptr;
        const int code = destination ? copy_file_data(source, destination, 0) : VX_ERR_OPEN;
        if (destination) mfclose(destination);
        if (source) mfclose(source);
        if (code != VX_OK) {
            std::fprintf(stderr, "copy_file: %s\n", exif_strerror(code));
            return 1;
        }
    }
    return 0;
}
