/* Makes the typical request in one call, vx_copy_exif(SRC, DST, 0), and
 * prints "copy CODE" with its result; the library's messages go to stderr. */
#include <stdio.h>

#include <vantix/vantix.h>

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: copy_request SRC DST\n");
        return 2;
    }
    init_global_options(0);
    printf("copy %d\n", vx_copy_exif(argv[1], argv[2], 0));
    return 0;
}
