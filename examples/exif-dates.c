/* exif-dates FILE...: prints when each photo was taken, in ISO 8601, with
 * the fraction of a second and the zone where the file records them:
 * "IMG_1.JPG: 2005-07-14T10:30:45.12+02:00". The date is the EXIF block's
 * DateTimeOriginal. A file without one (or with the zeros of an unset clock)
 * is reported on stderr, and the status is then 1. */
#include <stdio.h>

#include <vantix/vantix.h>

#include "example_support.h"

/* Prints the date of one file: 0, or 1 after a report on stderr. */
static int show_date(const char *path) {
    vx_exif *exif = NULL;
    int code = vx_exif_read(path, &exif);
    if (code != VX_OK) return report_failure("exif-dates", path, code);
    exif_date_time date;
    char subsec[16];
    char text[40];
    code = vx_exif_date(exif, VX_DATE_ORIGINAL, &date, subsec, sizeof subsec);
    vx_exif_free(exif);
    /* No DateTimeOriginal, or one an unset camera clock left as zeros. */
    if (code == VX_ERR_FIELD_ABSENT || code == VX_ERR_NO_METADATA) {
        fprintf(stderr, "exif-dates: %s: no date recorded\n", path);
        return 1;
    }
    if (code == VX_OK) code = vx_format_iso8601(&date, subsec, text, sizeof text);
    if (code != VX_OK) return report_failure("exif-dates", path, code);
    printf("%s: %s\n", path, text);
    return 0;
}

int main(int argc, char **argv) {
    if (argc < 2) return print_usage("exif-dates FILE...");
    init_global_options(0);
    int status = 0;
    for (int i = 1; i < argc; ++i)
        if (show_date(argv[i]) != 0) status = 1;
    return status;
}
