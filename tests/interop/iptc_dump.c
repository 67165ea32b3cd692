/* Reads the IPTC datasets of an image file with vx_iptc_read and writes them
 * joined back into an IIM stream on stdout: 1C, record, number, the length
 * (2 bytes, or the extended form with 4 length bytes above 32767) and the
 * value, in the order read. With -n it prints one "record:number name size"
 * line per dataset instead. The exit status is the result code. */
#include <stdio.h>
#include <string.h>

#include <vantix/vantix.h>

static void put_length(uint32_t size) {
    if (size <= 32767) {
        putchar((int)(size >> 8));
        putchar((int)(size & 0xFF));
        return;
    }
    putchar(0x80);
    putchar(0x04);
    for (int shift = 24; shift >= 0; shift -= 8)
        putchar((int)((size >> shift) & 0xFF));
}

int main(int argc, char **argv) {
    const int names = argc == 3 && strcmp(argv[1], "-n") == 0;
    if (argc != 2 && !names) {
        fprintf(stderr, "usage: iptc_dump [-n] IMAGE\n");
        return 255;
    }
    init_global_options(0);
    vx_iptc *iptc = NULL;
    const int code = vx_iptc_read(argv[argc - 1], &iptc);
    if (code != VX_OK) return code;
    for (size_t i = 0; i < vx_iptc_count(iptc); ++i) {
        const vx_iptc_dataset *d = vx_iptc_dataset_at(iptc, i);
        if (names) {
            const char *name = vx_iptc_dataset_name(d->record, d->number);
            printf("%u:%u %s %u\n", d->record, d->number, name ? name : "-", d->size);
            continue;
        }
        putchar(0x1C);
        putchar(d->record);
        putchar(d->number);
        put_length(d->size);
        fwrite(d->value, 1, d->size, stdout);
    }
    vx_iptc_free(iptc);
    return 0;
}
