/* A tiny outside caller of the installed library, compiled as C11 and C++17. */
#include <stdio.h>
#include <string.h>

#include <vantix/vantix.h>

int main(void) {
    init_global_options(0);
    if (global_options.cs_count != 4 || strcmp(cs_name(global_options.cs_exif), "LATIN1") != 0) {
        fprintf(stderr, "unexpected settings\n");
        return 1;
    }
    if (strcmp(vantix_revision, "$Revision: 1.143 $") != 0) return 1;
    if (strcmp(exif_strerror(0), "Unspecified") != 0) return 1;
    printf("consumer: %s\n", cs_name(global_options.cs_cmd));
    return 0;
}
