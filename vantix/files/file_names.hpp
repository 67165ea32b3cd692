// The library's own functions behind <vantix/file_names.h>, which documents the contract of each.
#pragma once

#include <cstddef>
#include <string_view>

#include <vantix/file_names.h>

namespace vx {

void numbered_name(const char *name, uint16_t n, char *out);
void insert_name_suffix(const char *name, const char *suffix, char *out);
void replace_extension(const char *name, const char *extension, char *out);
void name_extension(const char *name, char *out);
void strip_extension(const char *name, char *out);
void split_dir(const char *path, char *dir_out, const char **rest_out);
void replace_separators(char *text, char replacement, int also_spaces);

// The length of the directory part of `path`, its last '/' included; 0 when
// there is none. The file's own name starts there.
std::size_t directory_length(std::string_view path);

} // namespace vx
