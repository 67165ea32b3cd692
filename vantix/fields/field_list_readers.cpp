// The name=value list readers: whole pairs or field names, one per call, over the
// name=value tokenizer, with recovery from malformed lists.
#include "vantix/fields/fields.hpp"

#include <array>
#include <cstring>

#include "vantix/diag/diag.hpp"
#include "vantix/diag/entry.hpp"

extern "C" {
VX_EXPORTED char field_name_buffer[FIELD_NAME_MAX + 1];
VX_EXPORTED char field_value_buffer[FIELD_VALUE_MAX + 1];
}

namespace {

// A whole value, so that the warnings show it uncut by the result buffers.
using token_buffer = std::array<char, FIELD_VALUE_MAX + 1>;

// Tokens are already cut to the buffers' limits by the tokenizer.
template <std::size_t N>
void store(char (&buffer)[N], const token_buffer &token) {
    const std::size_t n = strnlen(token.data(), N - 1);
    std::memcpy(buffer, token.data(), n);
    buffer[n] = '\0';
}

} // namespace

void vx::next_field_value(char **position, char *end, char **name, char **value, char quote) {
    *name = nullptr;
    *value = nullptr;
    vx::reset_list_tokenizer(quote, ',');
    token_buffer token;
    bool pending = false;
    for (int kind = vx::next_list_token(position, end, token.data()); kind != LT_END;
         kind = vx::next_list_token(position, end, token.data())) {
        switch (kind) {
        case LT_NAME:
            if (pending)
                vx::report_error("No value following field '%s', field ignored\n",
                                 field_name_buffer);
            store(field_name_buffer, token);
            pending = true;
            break;
        case LT_VALUE:
            if (!pending) {
                vx::report_error("Unexpected value '%s', field ignored\n", token.data());
                break;
            }
            store(field_value_buffer, token);
            *name = field_name_buffer;
            *value = field_value_buffer;
            return;
        default: // the token is dropped; a pending name stays
            vx::report_internal("Internal Error: reached unreachable 'default' statement. %s, %d\n",
                                vx::source_unit, __LINE__);
            break;
        }
    }
    if (pending)
        vx::report_error("Unexpected end of list where value expected. Field '%s' ignored\n",
                         field_name_buffer);
}

char *vx::next_field_name(char **position, char *end, char quote) {
    vx::reset_list_tokenizer(quote, ',');
    token_buffer token;
    int kind = vx::next_list_token(position, end, token.data());
    while (kind == LT_VALUE) {
        vx::report_error("Unexpected value '%s' ignored\n", token.data());
        kind = vx::next_list_token(position, end, token.data());
    }
    if (kind == LT_NAME)
        store(field_name_buffer, token);
    else
        field_name_buffer[0] = '\0';
    return field_name_buffer;
}
