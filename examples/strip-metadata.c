/* strip-metadata [-k] [-e] [-i] [-x] [-c] [-p] FILE...: removes metadata
 * segments from each JPEG file in place: EXIF (-e), IPTC (-i), XMP (-x),
 * comments (-c) and ICC profiles (-p), all five when none is named. -k keeps
 * each replaced file under its backup name ("photo_bak.jpg"). A file that
 * holds none of them is left untouched. Ctrl-C removes the temporary file of
 * the file being written and leaves that file as it was. Prints the total. */
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vantix/vantix.h>

#include "example_support.h"

static const char usage[] = "strip-metadata [-k] [-e] [-i] [-x] [-c] [-p] FILE...";

/* Ctrl-C: the output being written goes, its destination stays. */
static void on_interrupt(int signal_number) {
    (void)signal_number;
    (void)vx_output_cleanup();
    _exit(130);
}

/* The kind a flag names, 0 for none. */
static unsigned kind_of_flag(char flag) {
    switch (flag) {
    case 'e':
        return VX_BLOCK_EXIF;
    case 'i':
        return VX_BLOCK_IPTC;
    case 'x':
        return VX_BLOCK_XMP;
    case 'c':
        return VX_BLOCK_COMMENT;
    case 'p':
        return VX_BLOCK_ICC;
    default:
        return 0;
    }
}

int main(int argc, char **argv) {
    unsigned kinds = 0, flags = 0;
    int first = 1;
    for (; first < argc && argv[first][0] == '-' && argv[first][1] != '\0'; ++first) {
        for (const char *flag = argv[first] + 1; *flag != '\0'; ++flag) {
            if (*flag == 'k')
                flags |= VX_OUTPUT_BACKUP;
            else if (kind_of_flag(*flag) != 0)
                kinds |= kind_of_flag(*flag);
            else
                return print_usage(usage);
        }
    }
    if (first == argc) return print_usage(usage);
    if (kinds == 0)
        kinds = VX_BLOCK_EXIF | VX_BLOCK_IPTC | VX_BLOCK_XMP | VX_BLOCK_COMMENT | VX_BLOCK_ICC;
    init_global_options(0);
    signal(SIGINT, on_interrupt);

    int done = 0, failed = 0;
    for (int i = first; i < argc; ++i) {
        const int code = vx_remove_blocks(argv[i], kinds, argv[i], flags);
        if (code == VX_OK) {
            ++done;
        } else {
            ++failed;
            report_failure("strip-metadata", argv[i], code);
        }
    }
    printf("strip-metadata: %d file%s done, %d failed\n", done, done == 1 ? "" : "s", failed);
    return failed == 0 ? 0 : 1;
}
