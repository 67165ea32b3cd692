/* An outside program that defines seven of the library's function names for itself, each
 * with a wrong answer. It links against the library without a duplicate definition, its own
 * calls of those names reach its own functions, and the library's operations that use the
 * same services inside keep their results: the library never calls its exported names. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vantix/vantix.h>

enum own_function {
    OWN_MFREAD,
    OWN_CLOSE_FILE,
    OWN_NUMBERED_NAME,
    OWN_INSERT_NAME_SUFFIX,
    OWN_STR_TO_UPPER,
    OWN_MONTH_FROM_NAME,
    OWN_EXIF_STRERROR,
    OWN_COUNT
};
static const char *const own_names[OWN_COUNT] = {
    "mfread",       "close_file",      "numbered_name", "insert_name_suffix",
    "str_to_upper", "month_from_name", "exif_strerror",
};
static int called[OWN_COUNT];

/* ---- the program's own functions of the library's names ---------------------------------- */

size_t mfread(void *buffer, size_t size, size_t count, MFILE *handle) {
    (void)buffer, (void)size, (void)count, (void)handle;
    called[OWN_MFREAD] = 1;
    return 0;
}

void close_file(MFILE *handle) {
    (void)handle; /* left open */
    called[OWN_CLOSE_FILE] = 1;
}

void numbered_name(const char *name, uint16_t n, char *out) {
    (void)name, (void)n;
    called[OWN_NUMBERED_NAME] = 1;
    strcpy(out, "wrong");
}

void insert_name_suffix(const char *name, const char *suffix, char *out) {
    (void)name, (void)suffix;
    called[OWN_INSERT_NAME_SUFFIX] = 1;
    strcpy(out, "wrong");
}

void str_to_upper(char *text) {
    (void)text; /* left as it was */
    called[OWN_STR_TO_UPPER] = 1;
}

int month_from_name(const char *name) {
    (void)name;
    called[OWN_MONTH_FROM_NAME] = 1;
    return -1;
}

const char *exif_strerror(int32_t code) {
    (void)code;
    called[OWN_EXIF_STRERROR] = 1;
    return "wrong";
}

/* ---- helpers -------------------------------------------------------------------------------- */

static int failures;

static void check(int ok, const char *what) {
    printf("own names: %s: %s\n", what, ok ? "ok" : "FAILED");
    if (!ok) ++failures;
}

static int write_file(const char *name, const void *bytes, size_t n) {
    FILE *f = fopen(name, "wb");
    if (!f) return 0;
    const int ok = fwrite(bytes, 1, n, f) == n;
    return fclose(f) == 0 && ok;
}

/* Whether the file holds exactly these n bytes. */
static int file_holds(const char *name, const void *bytes, size_t n) {
    unsigned char got[64];
    FILE *f = fopen(name, "rb");
    if (!f) return 0;
    const size_t length = fread(got, 1, sizeof got, f);
    fclose(f);
    return length == n && memcmp(got, bytes, n) == 0;
}

static int exists(const char *name) {
    return access(name, F_OK) == 0;
}

/* ---- the library's operations that use the replaced names inside -------------------------- */

/* rename_numbered and make_backup_name build their names with numbered_name and
 * insert_name_suffix. */
static void free_names(void) {
    char target[FILE_NAME_MAX + 1] = "b.jpg";
    const int written = write_file("a.jpg", "a", 1) && write_file("b.jpg", "b", 1);
    check(written && rename_numbered("a.jpg", target) == 0 && strcmp(target, "b(1).jpg") == 0 &&
              exists("b(1).jpg") && !exists("a.jpg"),
          "rename_numbered onto a taken b.jpg gives b(1).jpg");

    char backup[FILE_NAME_MAX + 1] = "";
    const int taken = write_file("photo_bak.jpg", "p", 1);
    make_backup_name("photo.jpg", "_bak", backup);
    check(taken && strcmp(backup, "photo_bak(1).jpg") == 0,
          "make_backup_name beside a taken photo_bak.jpg gives photo_bak(1).jpg");
}

/* The typical request reads through mfread; a file that is no image is closed inside
 * open_image_file through close_file. */
static void typical_request(void) {
    /* 50 bytes, all that identification reads: zero bytes of the scan fill the rest. */
    static const unsigned char jpeg[50] = {
        0xFF, 0xD8,                                           /* SOI */
        0xFF, 0xE1, 0x00, 0x10, 'E',  'x',  'i',  'f',  0, 0, /* APP1, length 16 */
        'M',  'M',  0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,       /* TIFF header */
        0xFF, 0xDA, 0x00, 0x02,                               /* SOS */
    };
    /* The copy: SOI, then the APP1 segment (marker, length field and 14 bytes). */
    const size_t copied = 20;
    uint16_t type = IFT_UNKNOWN;
    MFILE *source = NULL, *destination = NULL;
    block_locations found;
    int ok = write_file("in.jpg", jpeg, sizeof jpeg) &&
             open_image_file("in.jpg", "rb", &type, &source) == VX_OK && type == IFT_JPEG &&
             locate_image_blocks(source, type, &found) == VX_OK && found.exif_offset == 4 &&
             found.exif_length == 16 &&
             create_output_file("out.jpg", type, &destination) == VX_OK &&
             exif_copy(source, type, &found, destination) == VX_OK;
    /* close_file is the program's own: the handles close through mfclose. */
    if (destination) ok = mfclose(destination) == 0 && ok;
    if (source) ok = mfclose(source) == 0 && ok;
    check(ok && file_holds("out.jpg", jpeg, copied) && exif_alloc_count() == 0,
          "open_image_file, locate_image_blocks, create_output_file, exif_copy copy the APP1 "
          "segment");

    source = NULL;
    ok = write_file("short.jpg", jpeg, 10) &&
         open_image_file("short.jpg", "rb", &type, &source) == VX_ERR_NOT_IMAGE;
    check(ok && source == NULL && exif_alloc_count() == 0,
          "open_image_file on a 10-byte file: error 49, its handle closed inside");
}

/* Month names are read through month_from_name; the character-set names are compared in
 * upper case through str_to_upper. */
static void names_inside(void) {
    exif_date_time record;
    char text[20] = "";
    check(parse_date_time("2005-Apr-14 10:11:12", &record, DTR_DATE_TIME) == VX_OK &&
              record.month == 4 && format_exif_date_time(&record, text) == 19 &&
              strcmp(text, "2005:04:14 10:11:12") == 0,
          "parse_date_time of 2005-Apr-14 10:11:12 gives 2005:04:14 10:11:12");
    check(cs_name_is_valid("unknown") == 1, "cs_name_is_valid takes \"unknown\" as UNKNOWN");
}

/* The audio test's message carries the text of error 10 through exif_strerror. */
static void message_text(void) {
    static const char expected[] =
        "Internal Error: Attempt to seek past end of memfile (SEEK_SET 100)\n"
        "Error: Can't seek to audio file offset: Seek failed while searching for EXIF Marker\n";
    unsigned char bytes[16] = {0};
    char said[sizeof expected + 16] = "";
    MFILE *memory = mfopen_memfile(bytes, sizeof bytes, sizeof bytes);
    FILE *messages = fopen("messages.txt", "w+");
    const int saved = dup(STDERR_FILENO);
    int ok = memory && messages && saved >= 0 && dup2(fileno(messages), STDERR_FILENO) >= 0;
    if (ok) {
        ok = is_wave_audio(memory, 100, 12) == 0;
        fflush(stderr);
        dup2(saved, STDERR_FILENO);
        rewind(messages);
        said[fread(said, 1, sizeof said - 1, messages)] = '\0';
    }
    if (saved >= 0) close(saved);
    if (messages) fclose(messages);
    if (memory) mfclose(memory);
    check(ok && strcmp(said, expected) == 0,
          "is_wave_audio's seek message names error 10 with its own text");
}

/* ---- the program's own calls ---------------------------------------------------------------- */

static void own_calls(void) {
    unsigned char bytes[4] = {1, 2, 3, 4};
    unsigned char into[4] = {0};
    char text[FILE_NAME_MAX + 1] = "lower";
    char name[FILE_NAME_MAX + 1] = "";
    MFILE *memory = mfopen_memfile(bytes, sizeof bytes, sizeof bytes);
    int ok = memory && mfread(into, 1, sizeof into, memory) == 0 && into[0] == 0;
    close_file(memory);
    if (memory) ok = mfclose(memory) == 0 && ok;
    numbered_name("b.jpg", 1, name);
    ok = ok && strcmp(name, "wrong") == 0;
    name[0] = '\0';
    insert_name_suffix("photo.jpg", "_bak", name);
    str_to_upper(text);
    ok = ok && strcmp(name, "wrong") == 0 && strcmp(text, "lower") == 0 &&
         month_from_name("Apr") == -1 && strcmp(exif_strerror(VX_ERR_SEEK), "wrong") == 0;
    for (int i = 0; i < OWN_COUNT; ++i)
        ok = ok && called[i];
    check(ok, "the program's own calls of the seven names reach its own functions");
}

int main(void) {
    char dir[] = "/tmp/vantix-own-names-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        perror("own names: temporary folder");
        return 1;
    }
    free_names();
    typical_request();
    names_inside();
    message_text();

    int none = 1;
    for (int i = 0; i < OWN_COUNT; ++i) {
        if (!called[i]) continue;
        printf("own names: the library called the program's %s\n", own_names[i]);
        none = 0;
    }
    check(none, "the library called none of the program's seven functions");
    own_calls();

    static const char *const made[] = {"b.jpg",   "b(1).jpg",  "photo_bak.jpg", "in.jpg",
                                       "out.jpg", "short.jpg", "messages.txt"};
    for (size_t i = 0; i < sizeof made / sizeof made[0]; ++i)
        remove(made[i]);
    if (chdir("/") != 0 || rmdir(dir) != 0) perror("own names: removing the temporary folder");
    return failures ? 1 : 0;
}
