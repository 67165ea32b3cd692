/* Temporary file names, created-file lists and file list files. */
#ifndef VANTIX_FILE_LISTS_H
#define VANTIX_FILE_LISTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    FILE_LIST_CAPACITY = 1000, /* names one created-file list holds */
    FILE_LIST_NAME_MAX = 100   /* characters of one entry, terminator not counted */
};

/* A created-file list: names in the order they were added; entries are
 * never removed. An allocated list is one 101004-byte block under tag "CF". */
typedef struct file_list {
    int32_t count;
    char names[FILE_LIST_CAPACITY][FILE_LIST_NAME_MAX + 1];
} file_list;

/* The process-wide list of temporary files, empty at start. */
extern file_list temp_files;

/* Writes "vantix_%lx%d" into out, formatted with the process identifier in
 * lower-case hexadecimal and a process-wide counter (0 for the first name)
 * in decimal, then advances the counter. Returns the characters written;
 * out needs room for 36 bytes. No directory part. */
int make_temp_name(char *out);

/* An empty list allocated under tag "CF" with the caller's source line.
 * NULL when the allocation fails, after the allocator's message and
 * "Error: Could not allocate memory for created file list" (unless quiet). */
file_list *file_list_new(int32_t line);

/* Releases a list from file_list_new under tag "CF" (the allocator's tag
 * check applies). */
void file_list_free(file_list *list);

/* Appends a copy of name and returns the stored copy. Ends the process with
 * status 1 when the list already holds 1000 names ("Error: Max number of
 * temp files created (1000) - exiting") -- tested first -- or when name is
 * longer than 100 characters ("Error: File name '%s' too long - exiting");
 * the messages are suppressed by quiet, the stops are not. A count outside
 * 0..1000 counts as a full list. */
char *file_list_add(file_list *list, const char *name);

/* 1 when an entry equals name byte for byte, else 0. */
int file_list_contains(const file_list *list, const char *name);

/* file_list_add and file_list_contains on temp_files. */
char *temp_file_add(const char *name);
int temp_file_known(const char *name);

/* Reads at most size - 1 bytes of a file list file into buffer (size bytes)
 * and terminates them; path "-" (any path starting with '-') reads standard
 * input, which stays open. Returns the bytes read (before any conversion).
 *
 * When global_options.cs_cmd_files and cs_cmd differ, the bytes are read
 * into a conversion buffer of size bytes under tag "CB" and converted with
 * cs_cmd_to_files into buffer; when that buffer can't be allocated,
 * "Warning: Can't allocate file conversion buffer, no conversion will be
 * done." (unless no_warnings) and the bytes are read unconverted.
 *
 * A file that can't be opened: "Error: Can't open file list file %s: %s"
 * (unless quiet), buffer empty, result 0. Every handle and the conversion
 * buffer are released on every path. A size of 0 writes nothing and
 * returns 0. */
uint32_t read_list_file(const char *path, char *buffer, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif
