// The tokenizer's process-wide state and the steps both list machines share.
#include "vantix/fields/list_machine.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "vantix/diag/diag.hpp"
#include "vantix/diag/entry.hpp"
#include "vantix/fields/fields.hpp"

extern "C" {
VX_EXPORTED int list_state = LS_START;
VX_EXPORTED char list_quote = '"';
VX_EXPORTED char list_separator = ';';
}

void vx::reset_list_tokenizer(char quote, char separator) {
    list_state = LS_START;
    list_quote = quote;
    list_separator = separator;
}

namespace vx::lists {

bool cursor::quoted_step(char quote, char *out) {
    const char c = current();
    if (escape && c == quote) {
        remove_escape();
        escape = false;
        return false;
    }
    if (escape) {
        skip();
        escape = false;
        return false;
    }
    if (c == '\\') {
        escape = true;
        skip();
        return false;
    }
    if (c == quote) {
        emit_before(out, value_cut);
        return true;
    }
    skip();
    return false;
}

// The backslash just consumed (at pos - 1) goes: everything from the quote to the end
// moves one place left, the text keeps its length with a space before the terminator,
// and the position, unchanged, now stands on the character after the quote.
void cursor::remove_escape() {
    char *const backslash = pos - 1;
    std::memmove(backslash, pos, static_cast<std::size_t>(end - pos));
    end[-1] = ' ';
    *end = '\0';
}

void cursor::copy_token(char *out, const char *first, const char *stop, std::size_t cut) {
    if (stop <= first) { // only an empty quoted value or item
        out[0] = ' ';
        out[1] = '\0';
        return;
    }
    const std::size_t n = std::min(static_cast<std::size_t>(stop - first), cut);
    std::memcpy(out, first, n);
    out[n] = '\0';
}

void report_unreachable_state() {
    report_error("Error: Unreachable 'default' statement reached.\n");
}

void stop_unreachable_state(int line) {
    report_error("Error: Unreachable 'default' statement reached: %s, line %d\n", source_unit,
                 line);
    std::exit(1);
}

} // namespace vx::lists
