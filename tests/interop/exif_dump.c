/* Prints every entry vx_exif_read finds in an image file, one line each:
 * "IFD TAG TYPE COUNT HEX", with the directory's number (enum vx_ifd), the
 * tag in hex, the field type and count as stored and the value's bytes as
 * stored ("-" for none); then "result CODE". */
#include <stdio.h>

#include <vantix/vantix.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: exif_dump IMAGE\n");
        return 2;
    }
    init_global_options(0);
    vx_exif *exif = NULL;
    const int code = vx_exif_read(argv[1], &exif);
    if (code == VX_OK) {
        const size_t count = vx_exif_count(exif);
        for (size_t i = 0; i < count; ++i) {
            const vx_exif_entry *entry = vx_exif_entry_at(exif, i);
            printf("%u 0x%04x %u %u ", entry->ifd, (unsigned)entry->tag, (unsigned)entry->type,
                   (unsigned)entry->count);
            if (entry->value == NULL || entry->size == 0) putchar('-');
            for (uint32_t b = 0; entry->value != NULL && b < entry->size; ++b)
                printf("%02x", entry->value[b]);
            putchar('\n');
        }
        vx_exif_free(exif);
    }
    printf("result %d\n", code);
    return 0;
}
