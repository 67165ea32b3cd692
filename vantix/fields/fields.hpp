// The library's own functions behind <vantix/fields.h>, which documents the contract of each.
#pragma once

#include <vantix/fields.h>

namespace vx {

void reset_list_tokenizer(char quote, char separator);
int next_list_token(char **position, char *end, char *token);
int next_list_item(char **position, char *end, char *item, char quote, char separator);
void next_field_value(char **position, char *end, char **name, char **value, char quote);
char *next_field_name(char **position, char *end, char quote);

} // namespace vx
