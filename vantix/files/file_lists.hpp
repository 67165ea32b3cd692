// The library's own functions behind <vantix/file_lists.h>, which documents the contract of each.
#pragma once

#include <vantix/file_lists.h>

namespace vx {

int make_temp_name(char *out);
file_list *file_list_new(int32_t line);
void file_list_free(file_list *list);
char *file_list_add(file_list *list, const char *name);
int file_list_contains(const file_list *list, const char *name);
char *temp_file_add(const char *name);
int temp_file_known(const char *name);
uint32_t read_list_file(const char *path, char *buffer, uint32_t size);

} // namespace vx
