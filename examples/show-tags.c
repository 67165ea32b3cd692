/* show-tags FILE...: lists the EXIF entries and IPTC datasets of each file
 * by name, one a line: "IFD0 Make = Canon", "Exif ExposureTime = 1/200",
 * "IPTC Keywords = holiday". A tag without a name shows its number
 * ("Exif 0xA432"); a value of bytes, or a long list of numbers, its size.
 * With several files each line starts with the file's name. The status is 1
 * when a file could not be read or holds neither block. */
#include <inttypes.h>
#include <stdio.h>

#include <vantix/vantix.h>

#include "example_support.h"

enum { MAX_LISTED = 8, TEXT_SIZE = 1024 };

static const char *ifd_name(unsigned ifd) {
    static const char *const names[] = {"IFD0", "IFD1", "Exif", "GPS", "Interop"};
    return ifd < sizeof names / sizeof names[0] ? names[ifd] : "?";
}

/* The numbers of an entry, separated by blanks: fractions as stored
 * ("1/200"), the others as integers or decimals. */
static void print_numbers(const vx_exif *exif, const vx_exif_entry *entry) {
    for (uint32_t i = 0; i < entry->count; ++i) {
        const char *blank = i > 0 ? " " : "";
        vx_rational fraction;
        int32_t integer;
        uint32_t natural;
        double decimal;
        if (vx_exif_rational(exif, entry, i, &fraction) == VX_OK)
            printf("%s%" PRId64 "/%" PRId64, blank, fraction.numerator, fraction.denominator);
        else if (vx_exif_uint(exif, entry, i, &natural) == VX_OK)
            printf("%s%" PRIu32, blank, natural);
        else if (vx_exif_int(exif, entry, i, &integer) == VX_OK)
            printf("%s%" PRId32, blank, integer);
        else if (vx_exif_double(exif, entry, i, &decimal) == VX_OK)
            printf("%s%g", blank, decimal);
    }
}

static void print_entry(const char *prefix, const vx_exif *exif, const vx_exif_entry *entry) {
    const char *name = vx_exif_tag_name(entry->ifd, entry->tag);
    printf("%s%s ", prefix, ifd_name(entry->ifd));
    if (name != NULL)
        printf("%s = ", name);
    else
        printf("0x%04X = ", (unsigned)entry->tag);
    char text[TEXT_SIZE];
    if (entry->type == VX_TYPE_ASCII || entry->type == VX_TYPE_UTF8) {
        /* A text too long for the buffer is shown as far as it goes. */
        const int code = vx_exif_text(entry, text, sizeof text);
        printf("%s%s\n", text, code == VX_ERR_TEXT_TOO_LONG ? "..." : "");
    } else if (entry->type == VX_TYPE_UNDEFINED || entry->size == 0 || entry->count > MAX_LISTED) {
        printf("(%" PRIu32 " bytes)\n", entry->size);
    } else {
        print_numbers(exif, entry);
        putchar('\n');
    }
}

/* Whether a dataset holds text: all but those IIM 4.2 defines as numbers or
 * bytes (the records' versions, the file format and its version, the coded
 * character set's escape, the preview's format, version and data). */
static int is_text(const vx_iptc_dataset *set) {
    static const uint16_t binary[] = {0x100, 0x114, 0x116, 0x15A, 0x200, 0x2C8, 0x2C9, 0x2CA};
    const uint16_t id = (uint16_t)(set->record << 8 | set->number);
    for (size_t i = 0; i < sizeof binary / sizeof binary[0]; ++i)
        if (binary[i] == id) return 0;
    return 1;
}

static void print_dataset(const char *prefix, const vx_iptc *iptc, const vx_iptc_dataset *set) {
    const char *name = vx_iptc_dataset_name(set->record, set->number);
    printf("%sIPTC ", prefix);
    if (name != NULL)
        printf("%s = ", name);
    else
        printf("%u:%03u = ", (unsigned)set->record, (unsigned)set->number);
    char text[TEXT_SIZE];
    const int code =
        is_text(set) ? vx_iptc_text(iptc, set, text, sizeof text) : VX_ERR_INVALID_VALUE;
    if (code == VX_OK || code == VX_ERR_TEXT_TOO_LONG)
        printf("%s%s\n", text, code == VX_ERR_TEXT_TOO_LONG ? "..." : "");
    else
        printf("(%" PRIu32 " bytes)\n", set->size);
}

/* The entries that link IFD0 to the Exif and GPS directories and the Exif
 * directory to the Interoperability one: the block's structure, not tags. */
static int is_link(const vx_exif_entry *entry) {
    if (entry->ifd == VX_IFD_0) return entry->tag == 0x8769 || entry->tag == 0x8825;
    return entry->ifd == VX_IFD_EXIF && entry->tag == 0xA005;
}

/* Lists one file: 0, or 1 after a report on stderr. */
static int show_file(const char *path, const char *prefix) {
    vx_exif *exif = NULL;
    const int exif_code = vx_exif_read(path, &exif);
    /* A file without EXIF data may still hold IPTC datasets. */
    if (exif_code != VX_OK && exif_code != VX_ERR_NO_EXIF)
        return report_failure("show-tags", path, exif_code);
    vx_iptc *iptc = NULL;
    const int iptc_code = vx_iptc_read(path, &iptc);
    if (iptc_code != VX_OK && iptc_code != VX_ERR_NO_METADATA) {
        vx_exif_free(exif);
        return report_failure("show-tags", path, iptc_code);
    }
    if (exif_code != VX_OK && iptc_code != VX_OK) {
        fprintf(stderr, "show-tags: %s: no EXIF or IPTC data\n", path);
        return 1;
    }
    for (size_t i = 0; exif != NULL && i < vx_exif_count(exif); ++i) {
        const vx_exif_entry *entry = vx_exif_entry_at(exif, i);
        if (!is_link(entry)) print_entry(prefix, exif, entry);
    }
    for (size_t i = 0; iptc != NULL && i < vx_iptc_count(iptc); ++i)
        print_dataset(prefix, iptc, vx_iptc_dataset_at(iptc, i));
    vx_exif_free(exif);
    vx_iptc_free(iptc);
    return 0;
}

int main(int argc, char **argv) {
    if (argc < 2) return print_usage("show-tags FILE...");
    init_global_options(0);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        char prefix[TEXT_SIZE] = "";
        if (argc > 2) snprintf(prefix, sizeof prefix, "%s: ", argv[i]);
        if (show_file(argv[i], prefix) != 0) status = 1;
    }
    return status;
}
