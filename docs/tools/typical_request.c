/* exif-to-file [-b] SRC DST: writes DST, a JPEG file holding the
 * start-of-image marker and the EXIF block of SRC (a JPEG or an MRW file).
 * An existing DST is replaced only when the whole copy succeeded; with -b
 * the file it replaces is kept under its backup name ("photo_bak.jpg").
 * Stopped by Ctrl-C (or kill, a closed terminal or pipe), it leaves no
 * temporary file behind. */
#define _POSIX_C_SOURCE 200809L
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <vantix/vantix.h>

/* Removes the temporary file of the output being written, then ends the
 * process by the signal's own default action. */
static void clean_up_and_end(int signal_number) {
    vx_output_cleanup(); /* async-signal-safe */
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

int main(int argc, char **argv) {
    unsigned flags = 0;
    if (argc == 4 && strcmp(argv[1], "-b") == 0) {
        flags = VX_OUTPUT_BACKUP;
        argv++;
        argc--;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: exif-to-file [-b] SRC DST\n");
        return 2;
    }
    init_global_options(0); /* first: every other call reads the settings */
    struct sigaction action = {0};
    action.sa_handler = clean_up_and_end;
    sigemptyset(&action.sa_mask);
    const int stops[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    for (size_t i = 0; i < sizeof stops / sizeof stops[0]; i++)
        sigaction(stops[i], &action, NULL);

    int code = vx_copy_exif(argv[1], argv[2], flags);
    if (code != VX_OK) {
        /* The library has printed what the system refused, naming the file;
         * the code's text says what went wrong. */
        fprintf(stderr, "exif-to-file: %s to %s: %s\n", argv[1], argv[2], exif_strerror(code));
        return 1;
    }
    return 0;
}
