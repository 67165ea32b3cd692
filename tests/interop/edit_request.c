/* Makes one edit call and prints "edit CODE" with its result; the library's
 * messages go to stderr.
 *   edit_request put-exif IMAGE BLOCK-FILE DST     vx_put_exif
 *   edit_request transplant EXIF-SRC IMAGE DST     vx_transplant_exif
 *   edit_request put-iptc IMAGE IIM-FILE DST       vx_put_iptc (an empty file removes)
 *   edit_request remove IMAGE KINDS DST            vx_remove_blocks, KINDS a number
 * A sixth argument gives the output's flags as a number (0 without it). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vantix/vantix.h>

static unsigned char bytes[70000];

/* The file's bytes into `bytes`; its length, or -1. */
static long read_whole(const char *path) {
    FILE *in = fopen(path, "rb");
    if (in == NULL) return -1;
    const size_t length = fread(bytes, 1, sizeof bytes, in);
    fclose(in);
    return (long)length;
}

int main(int argc, char **argv) {
    if (argc != 5 && argc != 6) {
        fprintf(stderr,
                "usage: edit_request put-exif|transplant|put-iptc|remove A B DST [FLAGS]\n");
        return 2;
    }
    init_global_options(0);
    const char *what = argv[1], *a = argv[2], *b = argv[3], *destination = argv[4];
    const unsigned flags = argc == 6 ? (unsigned)strtoul(argv[5], NULL, 0) : 0;
    int code;
    if (strcmp(what, "transplant") == 0) {
        code = vx_transplant_exif(a, b, destination, flags);
    } else if (strcmp(what, "remove") == 0) {
        code = vx_remove_blocks(a, (unsigned)strtoul(b, NULL, 0), destination, flags);
    } else {
        const long length = read_whole(b);
        if (length < 0) {
            perror(b);
            return 2;
        }
        code = strcmp(what, "put-exif") == 0
                   ? vx_put_exif(a, bytes, (size_t)length, destination, flags)
                   : vx_put_iptc(a, bytes, (size_t)length, destination, flags);
    }
    printf("edit %d\n", code);
    return 0;
}
